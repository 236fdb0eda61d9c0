// The one model of what drawing does: an 80x25 grid of code page 437 cells,
// the current colours, the print position and the cursor. MemoryConsole is
// this model with scripted keys; TerminalConsole keeps its frame in it and
// sends the cells that drawing touched.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/text_console.h"

namespace console {

struct Cell {
    std::uint8_t glyph = ' ';
    CellColor foreground = pc::lightGrey;
    CellColor background = pc::black;

    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Position {
    int row = 1;     // 1 to 25
    int column = 1;  // 1 to 80; one past 80 after a print that reached the edge

    friend bool operator==(const Position&, const Position&) = default;
};

inline constexpr int cellCount = screenRows * screenColumns;
using CellSet = std::bitset<cellCount>;

inline constexpr int cellIndex(int row, int column) {
    return (row - 1) * screenColumns + (column - 1);
}

// The cells of the grid that a window of `size` shows from its top left:
// a cell past its edge would wrap onto the next row or be clamped onto the
// last one.
CellSet cellsWithin(ScreenSize size);

class CellScreen {
public:
    CellScreen() = default;

    // The drawing operations of TextConsole, with the same meaning; no
    // console shows a border.
    void setColor(std::optional<CellColor> foreground, std::optional<CellColor> background);
    void locate(int row, int column, std::optional<bool> cursorVisible);
    void printText(std::string_view bytes, bool lineEnd);
    void printSpaces(int count);

    // The start-up scroll of a screen whose cursor stood on the last row:
    // rows 1 to 24 move up one line, row 24 becomes blank light grey on
    // black, row 25 stays. Row 24 counts as drawn.
    void scrollForStart();

    const Cell& at(int row, int column) const { return cells_[cellIndex(row, column)]; }
    // Sets a cell as it was found on the screen, before drawing began; the
    // cell does not count as drawn.
    void setFound(int row, int column, Cell cell) { cells_[cellIndex(row, column)] = cell; }

    CellColor foreground() const { return foreground_; }
    CellColor background() const { return background_; }
    Position position() const { return position_; }
    bool cursorVisible() const { return cursorVisible_; }

    // Cells written since the last takeTouched(), whether or not their
    // content changed: a repeated redraw is sent again.
    const CellSet& touched() const { return touched_; }
    CellSet takeTouched();
    // Every cell written since the start: what a repaint must restore.
    const CellSet& drawn() const { return drawn_; }

private:
    // Writes `glyphs` from the print position on, each byte one cell.
    void write(std::string_view glyphs);

    std::array<Cell, cellCount> cells_{};
    CellColor foreground_ = pc::lightGrey;
    CellColor background_ = pc::black;
    Position position_{};
    bool cursorVisible_ = true;
    CellSet touched_;
    CellSet drawn_;
};

}  // namespace console
