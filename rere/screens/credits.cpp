/*
 * Defines the credits page as a compile-time table that showTopic hands to drawPage. Two of its
 * texts are built from glyph bytes first, because they are not plain ASCII. The order of the runs
 * matters: those marked atCursor start where the run before them ended.
 */
#include "rere/screens/credits.h"

#include "rere/screens/glyphs.h"

namespace rere {
namespace {

using namespace console::pc;
using enum Then;

// Covers columns 23 to 58: 35 double lines and a closing blank. The array needs a name because
// glyph::text only views its bytes.
constexpr auto creditsRuleBytes = [] {
    auto bytes = glyph::repeated<36>(glyph::doubleHorizontal);
    bytes.back() = ' ';
    return bytes;
}();
// There is no terminating NUL, so the table gives the length 1. The club stands at column 47,
// behind 25 blanks from column 22 (22 + 25).
constexpr char clubBytes[] = {glyph::club};

}  // namespace

// The title row is blank: 36 spaces in yellow cover any earlier title.
// Rows 18 and 19 are built from several runs; the later ones continue at
// the cursor.
// clang-format off
constexpr TopicPage<15> creditsPage{
    .title =                               "                                    ",
    .body = {
        { 9, 23, foreground(brightWhite),  "           KESTRO BAY (TM)          "},
        {10, 23, same,                     " OWNED AND PUBLISHED BY MOXTERLING  "},
        {11, 23, same,                     "        ALL RIGHTS RESERVED         "},
        {12, 23, same,                     "                                    "},
        {13, 23, same,                     "            MOXTERLING              "},
        {14, 23, same,                     "     1234 INVENTED HARBOUR LANE     "},
        {15, 23, same,                     "     SANDPIPER FALLS, ZZ 99999      "},
        {16, 23, same,                     "           (555) 555-0142           "},
        {17, 23, same,                     glyph::text(creditsRuleBytes)},
        {18, 22, colors(black, red),      "                         ", stay},
        {atCursor, 47, same,               {clubBytes, 1}, stay},
        {atCursor, 48, same,               "           "},
        {19, 23, colors(darkGrey, red),    "PROGRAMMED BY: ", stay},
        {atCursor, 38, foreground(black),  "J. Q. PLACEHOLDER   ", stay},
        {atCursor, 58, background(red),    " "},
    },
    .label = {"SPACEBAR=MENU", colors(lightGrey, red)},
};
// clang-format on
static_assert(cursorColumnsAgree(creditsPage.body));

}  // namespace rere
