/*
 * Holds the table of whole-screen cases and the runner that plays one of them in memory. A case's
 * keys and start position go to the runner, which lays the found screen under the help viewer,
 * runs it and hands back what the console then holds. The fixture regenerator walks the same
 * table, so a new entry here also makes it write a new file.
 */
#include "tests/support/screen_cases.h"

#include "console/memory_console.h"
#include "rere/main.h"
#include "rere/screens/help_box.h"
#include "tests/support/found_screen.h"

namespace rere::testing {

const std::vector<ScreenCase>& screenCases() {
    // Each entry's keys are the whole path from the start screen: for walkthrough_3, "i" opens
    // page 1 and two blanks turn to pages 2 and 3. The table is built on the first call and shared
    // by later ones.
    static const std::vector<ScreenCase> cases = {
        {"start", "The start screen: prompt on row 22, title tab, frame and menu.", {}},
        {"start_scrolled",
         "The start screen when the cursor was found on row 25: rows 1 to 24\n"
         "moved up one line first, row 24 blank light grey on black, row 25 as found.",
         {},
         {25, 1}},
        {"page_a", "Page A over the menu; its label is black on red.", {"a"}},
        {"page_b", "Page B over the menu.", {"b"}},
        {"page_c", "Page C over the menu; rows 16 to 19 in light grey.", {"c"}},
        {"page_d", "Page D over the menu.", {"d"}},
        {"page_e", "Page E over the menu.", {"e"}},
        {"page_f", "Page F over the menu; row 19 is 36 blanks in black on red.", {"f"}},
        {"page_g", "Page G over the menu.", {"g"}},
        {"page_h", "Page H over the menu.", {"h"}},
        {"page_j",
         "Page J over the menu; row 13 is one cell short, column 58 keeps the menu's blank.",
         {"j"}},
        {"credits",
         "The credits page (K) over the menu: blank title, club at row 18 column 47.",
         {"k"}},
        {"walkthrough_1",
         "Walkthrough page 1 over the menu: the title is one cell short, the bottom\n"
         "border is redrawn under \"ESC=MENU\".",
         {"i"}},
        {"walkthrough_2", "Walkthrough page 2 over page 1.", {"i", " "}},
        {"walkthrough_3",
         "Walkthrough page 3 over page 2: row 19 is 37 blanks in bright white from column 22.",
         {"i", " ", " "}},
        {"walkthrough_4",
         "Walkthrough page 4 over page 3, labelled \"SPACEBAR=MENU\".",
         {"i", " ", " ", " "}},
    };
    return cases;
}

HelpRun runHelpOver(const std::vector<console::KeyText>& keys, console::Position start) {
    console::MemoryConsole console(foundScreen(), start, helpScreenArea);
    // All keys are queued before the viewer starts, as nothing can type once runHelp has control.
    for (const console::KeyText& key : keys) console.type(key);
    try {
        runHelp(console);
    } catch (const console::InputClosed&) {
        // The keys ran out with the program still waiting for one.
    }
    // Reached both when the viewer returns and when its keys run out; any other exception passes
    // on to the caller.
    return {console.shown(), console.screen(), console.endStatus(), console.border()};
}

}  // namespace rere::testing
