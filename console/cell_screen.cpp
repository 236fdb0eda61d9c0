#include "console/cell_screen.h"

#include <algorithm>

namespace console {

void CellScreen::setColor(std::optional<CellColor> foreground, std::optional<CellColor> background,
                          std::optional<CellColor> border) {
    if (foreground) foreground_ = *foreground & 0x0f;
    if (background) background_ = *background & 0x07;
    if (border) border_ = *border & 0x0f;
}

void CellScreen::locate(int row, int column, std::optional<bool> cursorVisible) {
    position_ = {std::clamp(row, 1, screenRows), std::clamp(column, 1, screenColumns)};
    if (cursorVisible) cursorVisible_ = *cursorVisible;
}

void CellScreen::printText(std::string_view bytes, bool lineEnd) {
    for (char byte : bytes) put(static_cast<std::uint8_t>(byte));
    if (lineEnd) {
        // The program never ends a line on the last row; if it did, the
        // position would stay on that row rather than scroll the screen.
        position_ = {std::min(position_.row + 1, screenRows), 1};
    }
}

void CellScreen::printSpaces(int count) {
    for (int i = 0; i < count; ++i) put(' ');
}

void CellScreen::put(std::uint8_t glyph) {
    // Past the right edge nothing is written: the program never prints
    // there, and a cell outside the grid must not be reached.
    if (position_.column <= screenColumns) {
        const int index = cellIndex(position_.row, position_.column);
        cells_[index] = {glyph, foreground_, background_};
        touched_.set(index);
        drawn_.set(index);
        ++position_.column;
    }
}

void CellScreen::scrollForStart() {
    const int lastScrolledRow = screenRows - 1;
    std::copy(cells_.begin() + screenColumns, cells_.begin() + lastScrolledRow * screenColumns,
              cells_.begin());
    for (int column = 1; column <= screenColumns; ++column) {
        const int index = cellIndex(lastScrolledRow, column);
        cells_[index] = Cell{' ', pc::lightGrey, pc::black};
        touched_.set(index);
        drawn_.set(index);
    }
}

CellSet CellScreen::takeTouched() {
    CellSet taken = touched_;
    touched_.reset();
    return taken;
}

}  // namespace console
