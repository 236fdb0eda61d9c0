// What the screen shows before the program starts, the same in the
// in-memory tests, the fixtures and the end-to-end terminal: rows of letters
// in green on blue, a colour the program never draws in, so every cell it
// leaves alone stands out. Each row starts one letter further on, so a
// scrolled row shows too.
#pragma once

#include "console/cell_screen.h"

namespace rere::testing {

inline constexpr console::CellColor foundForeground = console::pc::green;
inline constexpr console::CellColor foundBackground = console::pc::blue;

// The letter found at `row`, `column` (from 1); any size of window has one.
char foundGlyph(int row, int column);

// Whether `cell` is in the found screen's colours, which the program never
// draws in: a cell left as it was found.
inline bool inFoundColors(const console::Cell& cell) {
    return cell.foreground == foundForeground && cell.background == foundBackground;
}

// The 80x25 found screen as the program's cell model holds it.
console::CellScreen foundScreen();

// Where the cursor stands on the found screen when a test starts rere,
// unless it says otherwise.
inline constexpr console::Position defaultStart{3, 10};

}  // namespace rere::testing
