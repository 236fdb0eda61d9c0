/*
 * Fills the grid cell by cell from one letter formula, so a test that calls the formula directly
 * expects the same letter the grid holds.
 */
#include "tests/support/found_screen.h"

namespace rere::testing {

char foundGlyph(int row, int column) {
    // Row 2, column 26 gives 1 + 25 = 26, which wraps round to 'a'.
    return static_cast<char>('a' + (row - 1 + column - 1) % 26);
}

console::CellScreen foundScreen() {
    console::CellScreen screen;
    for (int row = 1; row <= console::screenRows; ++row) {
        for (int column = 1; column <= console::screenColumns; ++column) {
            screen.setFound(row, column,
                            console::Cell{static_cast<std::uint8_t>(foundGlyph(row, column)),
                                          foundForeground, foundBackground});
        }
    }
    return screen;
}

}  // namespace rere::testing
