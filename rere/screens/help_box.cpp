#include "rere/screens/help_box.h"

#include "rere/screens/glyphs.h"
#include "rere/screens/page_line.h"

namespace rere {
namespace {

using namespace console::pc;
using enum Then;

constexpr auto topBorderBytes = glyph::edge<39>(glyph::upperHalfBlock);
constexpr auto bottomBorderBytes = glyph::edge<39>(glyph::lowerHalfBlock);
constexpr auto doubleRuleBytes = glyph::repeated<37>(glyph::doubleHorizontal);
constexpr std::string_view sideBorder{&glyph::fullBlock, 1};

constexpr int topRow = 7;
constexpr int bottomRow = 20;
constexpr int leftColumn = 21;
constexpr int rightColumn = 59;

constexpr int promptRow = 22;
constexpr int promptColumn = 6;

// The first run's colours and position are set by drawFooterPrompt itself,
// together with the border and the cursor.
// clang-format off
constexpr PageLine footerPromptRuns[] = {
    {atCursor,  6, same,                    " PRESS ", stay},
    {atCursor, 13, foreground(brightWhite), "ESC ", stay},
    {atCursor, 17, foreground(lightCyan),   "TO EXIT HELP MENU"},
};
// clang-format on
static_assert(cursorColumnsAgree(footerPromptRuns, promptColumn));

// clang-format off
constexpr PageLine frameRuns[] = {
    { 6, 33, colors(brightWhite, red), "[   HELP   ]", stay},
    {atCursor, 45, colors(black, black), " "},
    { 7, 21, colors(brightWhite, red), glyph::text(topBorderBytes), stay},
};
// clang-format on
static_assert(cursorColumnsAgree(frameRuns));

constexpr PageLine bottomBorderRun{bottomRow, leftColumn, colors(brightWhite, red),
                                   glyph::text(bottomBorderBytes), stay};

// Every menu row covers columns 22 to 58 and ends with a line end, which
// leaves the right border at column 59 standing. No step names the
// background: it stays the red that the bottom border, drawn first, set.
// clang-format off
constexpr PageLine menuRuns[] = {
    { 8, 22, foreground(black),           " A.", stay},
    {atCursor, 25, foreground(brightWhite), "VIEWING DRIVES & DIRECTORIES      "},
    { 9, 22, foreground(black),           " B.", stay},
    {atCursor, 25, foreground(brightWhite), "TAGGING FILES                     "},
    {10, 22, foreground(black),           " C.", stay},
    {atCursor, 25, foreground(brightWhite), "MAKE OR DELETE DIRECTORIES        "},
    {11, 22, foreground(black),           " D.", stay},
    {atCursor, 25, foreground(brightWhite), "DOS SPOOLER                       "},
    {12, 22, foreground(black),           " E.", stay},
    {atCursor, 25, foreground(brightWhite), "COPY, DELETE, VIEW FILES          "},
    {13, 22, foreground(black),           " F.", stay},
    {atCursor, 25, foreground(brightWhite), "FORMAT DISKS & SPECIAL FORMATS    "},
    {14, 22, foreground(black),           " G.", stay},
    {atCursor, 25, foreground(brightWhite), "JUMP TO DOS & MISC.               "},
    {15, 22, foreground(black),           " H.", stay},
    {atCursor, 25, foreground(brightWhite), "ENTERING PROGRAMS FOR KESTRO BAY", stay},
    {atCursor, 57, foreground(yellow),      " *"},
    {16, 22, foreground(black),           " I.", stay},
    {atCursor, 25, foreground(brightWhite), "HELP ON DOS COMMANDS              "},
    {17, 22, foreground(black),           " J.", stay},
    {atCursor, 25, foreground(brightWhite), "PROGRAM TIMER       ", stay},
    {atCursor, 45, foreground(black),       "K. ", stay},
    {atCursor, 48, foreground(brightWhite), "MOXTERLING "},
    // No colour step: the rule takes the bright white left by "MOXTERLING ".
    {18, 22, same,                        glyph::text(doubleRuleBytes)},
    {19, 22, foreground(black),           "  CHOOSE A LETTER FOR HELP ON TOPIC  "},
};
// clang-format on
static_assert(cursorColumnsAgree(menuRuns));

}  // namespace

void drawFooterPrompt(console::TextConsole& console) {
    console.setColor(lightCyan, black, black);
    // The only change of the cursor's visibility: hidden for the whole run.
    console.locate(promptRow, promptColumn, false);
    drawRuns(console, footerPromptRuns);
}

void drawHelpBox(console::TextConsole& console) {
    drawRuns(console, frameRuns);
    // The whole left side goes before the right side.
    for (int row = topRow + 1; row <= bottomRow; ++row) {
        console.locate(row, leftColumn);
        console.printText(sideBorder, false);
    }
    for (int row = topRow + 1; row <= bottomRow; ++row) {
        console.locate(row, rightColumn);
        console.printText(sideBorder, false);
    }
    drawBottomBorder(console);
    drawMenu(console);
}

void drawMenu(console::TextConsole& console) {
    drawBottomBorder(console);
    drawRuns(console, menuRuns);
}

void drawBottomBorder(console::TextConsole& console) { drawRun(console, bottomBorderRun); }

}  // namespace rere
