#include "rere/screens/walkthrough.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "rere/screens/help_box.h"
#include "rere/screens/topic_page.h"

namespace rere {
namespace {

using namespace console::pc;

// The titles of pages 1 and 2 are one cell short and leave column 58 of
// row 8 as it was; page 3 alone blanks row 19 from column 22. Every page
// redraws the bottom border before its label, so nothing of a longer label
// before it stays.
// clang-format off
constexpr TopicPage<> walkthroughPages[] = {
    {  // page 1
        .title =                               "TOPIC = HELP ON DOS..1             ",
        .body = {
            { 9, 23, foreground(brightWhite),  "TO CHANGE DIRECTORIES FROM ROOT TO  "},
            {10, 23, same,                     "SUB DIRECTORY ACCOUNTS ON C: DRIVE.."},
            {11, 23, same,                   R"(  <CD\ACCOUNTS>        NOW SUB.SUB..)"},
            {12, 23, same,                   R"(  <CD\ACCOUNTS\BILLS>               )"},
            {13, 23, same,                     "                                    "},
            {14, 23, same,                     "NOW CHANGE DRIVES & DIRECTORIES....."},
            {15, 23, same,                     "FROM C: DRIVE TO D: DRIVE..TYPE     "},
            {16, 23, same,                   R"( <D:> & <ENTER>..<CD\GAMES>         )"},
            {17, 23, same,                     "                                    "},
            {18, 22, same,                    " NOW JUST LOOK & NOT CHANGE.....     "},
            {19, 23, same,                   R"(  <DIR D:\GAMES>                    )"},
        },
        .redrawsBorder = true,
        .label = {"ESC=MENU", foreground(lightGrey)},
    },
    {  // page 2
        .title =                               "TOPIC = HELP ON DOS..2             ",
        .body = {
            { 9, 23, foreground(brightWhite),  "TO COPY FROM C: DRIVE THE FILE      "},
            {10, 23, same,                     "GAME.EXE TO A: DRIVE.....TYPE       "},
            {11, 23, same,                     "   <COPY GAME.EXE A:>               "},
            {12, 23, same,                     "TO COPY A WHOLE DISK FROM A: DRIVE  "},
            {13, 23, same,                     "TO C: DRIVE IN DIRECTORY (ACCOUNTS) "},
            {14, 23, same,                   R"(   <XCOPY A: C:\ACCOUNTS>           )"},
            {15, 23, same,                     "NOW THE SAME THING BUT HAVE DOS     "},
            {16, 23, same,                     "STOP AND CHECK FIRST TO SEE IF YOU  "},
            {17, 23, same,                     "WANT THE FILE AT ALL........        "},
            {18, 22, same,                  R"(    <XCOPY A: C:\ACCOUNTS/P>         )"},
            {19, 23, same,                     "                                    "},
        },
        .redrawsBorder = true,
        .label = {"ESC=MENU", foreground(lightGrey)},
    },
    {  // page 3
        .title =                               "TOPIC = HELP ON DOS..3              ",
        .body = {
            { 9, 23, foreground(brightWhite),  " TO COPY FROM ONE DIRECTORY TO AN-  "},
            {10, 23, same,                     "OTHER.....FROM ROOT DIRECTORY..TYPE "},
            {11, 23, same,                   R"(   <COPY GAME.EXE C:\FUN>           )"},
            {12, 23, same,                     "FROM ONE DRIVE TO ANOTHER...FROM C: "},
            {13, 23, same,                   R"(   <COPY GAME.EXE D:\FUN>           )"},
            {14, 23, same,                     "                                    "},
            {15, 23, same,                     "TO ERASE A FILE.....TYPE            "},
            {16, 23, same,                     "   <ERASE GAME.EXE>                 "},
            {17, 23, same,                     "TO ERASE A COMPLETE DIRECTORY...TYPE"},
            {18, 22, same,                    "    <ERASE *.*>                      "},
            blankRun(19, 22, 37),
        },
        .redrawsBorder = true,
        .label = {"ESC=MENU", foreground(lightGrey)},
    },
    {  // page 4
        .title =                               "TOPIC = HELP ON DOS..4              ",
        .body = {
            { 9, 23, foreground(brightWhite),  "TO USE PATH........................."},
            {10, 23, same,                     "YOUR INSIDE THE KESTRO ON C: DRIVE. "},
            {11, 23, same,                     "AND YOU WANT TO COPY A FILE TO D:   "},
            {12, 23, same,                     "DRIVE IN THE BILLS DIRECTORY...TYPE "},
            {13, 23, same,                   R"(  D:\BILLS   < THIS IS THE PATH.    )"},
            {14, 23, same,                     "OR MAYBE A SUB DIRECTORY.......TYPE "},
            {15, 23, same,                   R"(  D:\ACCOUNTS\BILLS                 )"},
            {16, 23, same,                     "        1       2  DIRECTORIES DEEP "},
            {17, 23, same,                     "IF YOU WANT TO COPY TO A: OR B:     "},
            {18, 22, same,                    " DRIVE, YOUR PATH IS    A:  OR  B:   "},
            {19, 23, same,                     "SEE DOS MANUAL FOR PATHS.           "},
        },
        .redrawsBorder = true,
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    },
};
// clang-format on
static_assert(std::size(walkthroughPages) == walkthroughPageCount);
// Only the bodies are passed to this check: drawTitle and drawLabel give their own row and column.
// A row that starts further left must also be longer to cover the same cells. Most body rows are
// 36 cells from column 23 and end in column 58; row 18 is 37 cells from column 22 and ends there
// too.
static_assert(std::ranges::all_of(walkthroughPages, [](const TopicPage<>& page) {
    return cursorColumnsAgree(page.body);
}));

}  // namespace

// A topic letter has no meaning of its own while the walk is waiting: "a" typed on page 1 leads to
// page 2, not to topic A. Typed on page 4 it is still unread when this returns, and the caller
// takes it as a topic.
void runWalkthrough(console::TextConsole& console) {
    // The span takes its length from the table, so the loop follows the table when a page is
    // added. With four pages, first(3) covers indexes 0 to 2 and back() is index 3. An empty table
    // would make size() - 1 wrap round; the assertion against walkthroughPageCount rules that out.
    const std::span pages{walkthroughPages};
    for (const TopicPage<>& page : pages.first(pages.size() - 1)) {
        // The page goes up before the wait, so the key that follows is the answer to the page on
        // the screen.
        drawPage(console, page);
        // The whole key counts here, not its last character: only a bare ESC
        // leads back to the menu, and every other key just turns the page.
        if (console::waitForKey(console) == console::KeyText{console::escapeKey}) {
            // The menu has to be drawn before the return, because the function gives no result:
            // the caller could not tell that the walk was broken off, and the abandoned page would
            // stay on the screen.
            drawMenu(console);
            return;
        }
    }
    // The last page stands outside the loop because a wait here would swallow the key meant for
    // the caller. ESC on page 4 ends the program, and it can do so only if it is left unread.
    drawPage(console, pages.back());
}

}  // namespace rere
