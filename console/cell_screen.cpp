#include "console/cell_screen.h"

#include <algorithm>

namespace console {

void CellScreen::setColor(std::optional<CellColor> foreground,
                          std::optional<CellColor> background) {
    if (foreground) foreground_ = *foreground & 0x0f;
    if (background) background_ = *background & 0x07;
}

void CellScreen::locate(int row, int column, std::optional<bool> cursorVisible) {
    position_ = {std::clamp(row, 1, screenRows), std::clamp(column, 1, screenColumns)};
    if (cursorVisible) cursorVisible_ = *cursorVisible;
}

void CellScreen::printText(std::string_view bytes, bool lineEnd) {
    write(bytes);
    if (lineEnd) {
        // The program never ends a line on the last row; if it did, the
        // position would stay on that row rather than scroll the screen.
        position_ = {std::min(position_.row + 1, screenRows), 1};
    }
}

void CellScreen::printSpaces(int count) {
    // More than a row of spaces would reach past the right edge anyway.
    static constexpr std::string_view spaces =
        "                                        "
        "                                        ";
    static_assert(spaces.size() == screenColumns);
    write(spaces.substr(0, static_cast<std::size_t>(std::clamp(count, 0, screenColumns))));
}

void CellScreen::write(std::string_view glyphs) {
    // Past the right edge nothing is written: the program never prints
    // there, and a cell outside the grid must not be reached.
    const auto room = static_cast<std::size_t>(std::max(screenColumns + 1 - position_.column, 0));
    const int count = static_cast<int>(std::min(glyphs.size(), room));
    const int first = cellIndex(position_.row, position_.column);
    for (int offset = 0; offset < count; ++offset) {
        const int index = first + offset;
        cells_[index] = {static_cast<std::uint8_t>(glyphs[offset]), foreground_, background_};
        touched_.set(index);
        drawn_.set(index);
    }
    position_.column += count;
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

CellSet cellsWithin(ScreenSize size) {
    CellSet cells;
    for (int row = 1; row <= std::min(size.rows, screenRows); ++row) {
        for (int column = 1; column <= std::min(size.columns, screenColumns); ++column) {
            cells.set(cellIndex(row, column));
        }
    }
    return cells;
}

CellSet CellScreen::takeTouched() {
    CellSet taken = touched_;
    touched_.reset();
    return taken;
}

}  // namespace console
