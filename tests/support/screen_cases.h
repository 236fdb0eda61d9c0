// The help viewer run in memory over the found screen, and every screen it
// shows with the keys that lead to it: the whole-screen tests compare each
// against its fixture, and the fixture regenerator writes each one out.
#pragma once

#include <optional>
#include <vector>

#include "console/cell_screen.h"
#include "console/text_console.h"
#include "tests/support/found_screen.h"

namespace rere::testing {

struct ScreenCase {
    const char* fixture;  // tests/screens/<fixture>.txt
    const char* shows;    // heads the fixture file
    std::vector<console::KeyText> keys;
    // Where the cursor was found; on row 25 the start scrolls.
    console::Position start = defaultStart;
};

const std::vector<ScreenCase>& screenCases();

// What a run of the help viewer in memory left.
struct HelpRun {
    // What the window shows: the cells and the cursor as a user sees them.
    console::CellScreen shown;
    // The console's own copy of the screen, with every cell drawn marked.
    console::CellScreen screen;
    std::optional<int> endStatus;
    std::optional<console::CellColor> border;
};

// The help viewer run over foundScreen() with `keys` typed, until ESC ends
// it or the keys run out, on the twin of the real consoles.
HelpRun runHelpOver(const std::vector<console::KeyText>& keys,
                    console::Position start = defaultStart);

}  // namespace rere::testing
