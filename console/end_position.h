// Where the end of a run leaves the cursor, so that a shell's prompt
// printed there covers nothing the program drew: on a row below its
// drawing. Every way out leaves it there, the ones the program does not see
// included.
#pragma once

#include <optional>

#include "console/cell_screen.h"

namespace console {

struct EndPosition {
    // The last row the program draws on.
    int lastDrawnRow;
    // The window's own row and column, which on a window larger than 80x25
    // may lie outside the grid; cursor.row > lastDrawnRow.
    Position cursor;

    friend bool operator==(const EndPosition&, const EndPosition&) = default;
};

// At the start position when that lay below `lastDrawnRow`, else at column
// 1 of the row below it.
constexpr EndPosition endPositionBelow(int lastDrawnRow, std::optional<Position> start) {
    if (start && start->row > lastDrawnRow) return {lastDrawnRow, *start};
    return {lastDrawnRow, {lastDrawnRow + 1, 1}};
}

}  // namespace console
