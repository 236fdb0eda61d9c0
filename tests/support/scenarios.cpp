#include "tests/support/scenarios.h"

#include "tests/support/found_screen.h"

namespace rere::testing {

const std::vector<Scenario>& typedScenarios() {
    static const std::vector<Scenario> scenarios = {
        {"StartScreenDrawsPromptBoxAndMenuOverWhatWasThere", defaultStart, {{{}, "start"}}},
        {"CursorOnLastRowScrollsRowsAboveItUpOneLine",
         {25, 7},
         {{{}, "start_scrolled"}, {{"Esc"}, "start_scrolled"}},
         console::Position{25, 7}},
        // Ctrl+C is a key like any other: it redraws the menu and ends
        // nothing.
        {"LetterShowsItsPageAndCtrlCBringsBackTheMenu",
         defaultStart,
         {{{}, "start"}, {{"c"}, "page_c"}, {{"Ctrl+C"}, "start"}}},
        {"F7ShowsPageA", defaultStart, {{{}, "start"}, {{"F7"}, "page_a"}}},
        {"WalkthroughStartsOnPgUpAndEscOnItsFirstPageGoesBackToTheMenu",
         defaultStart,
         {{{}, "start"}, {{"PgUp"}, "walkthrough_1"}, {{"Esc"}, "start"}}},
        // A topic letter is just the next page there, and so is a cursor
        // key; page 4 belongs to the main loop, where ESC ends rere.
        {"WalkthroughTurnsPagesOnAnyKeyAndEscOnItsLastPageEnds",
         defaultStart,
         {{{}, "start"},
          {{"I"}, "walkthrough_1"},
          {{"a"}, "walkthrough_2"},
          {{"Up"}, "walkthrough_3"},
          {{"Space"}, "walkthrough_4"},
          {{"Esc"}, "walkthrough_4"}},
         console::Position{23, 1}},
    };
    return scenarios;
}

const std::vector<InputScenario>& inputScenarios() {
    static const std::vector<InputScenario> scenarios = {
        {{"c"}, "page_c"},
        {{"F7"}, "page_a"},
        {{"PgUp", "Up"}, "walkthrough_2"},
    };
    return scenarios;
}

}  // namespace rere::testing
