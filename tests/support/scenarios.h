// What a user does with rere and what the screen shows, as one table that
// every end-to-end harness runs: rere started over the found screen, keys
// typed by name, and after each step the screen as a fixture. The Unix
// harness types the keys as a terminal's bytes into a pseudo-terminal, the
// Windows one as tmux keys into a console under wine; each reads back what
// its terminal shows.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"

namespace rere::testing {

// Keys are named as the PC's keyboard names them: "Esc", "Ctrl+C", "F7",
// "PgUp", "Up", "Space"; a printable character names its own key.
struct ScenarioStep {
    std::vector<std::string_view> keys;
    // The fixture the screen shows once they are taken.
    const char* shows;
};

struct Scenario {
    // As a test's name: upper camel case.
    const char* name;
    // Where the cursor stands on the found screen at the start.
    console::Position start;
    std::vector<ScenarioStep> steps;
    // When the last step's keys end rere: status 0, the last step's screen
    // left standing and the cursor shown here.
    std::optional<console::Position> endsWithCursorAt{};
};

// Keys typed at the console, one step at a time.
const std::vector<Scenario>& typedScenarios();

// Keys from a file or pipe, all there before the start: rere takes them in
// order and ends with their end, leaving the screen they lead to.
struct InputScenario {
    std::vector<std::string_view> keys;
    const char* shows;
};

const std::vector<InputScenario>& inputScenarios();

}  // namespace rere::testing
