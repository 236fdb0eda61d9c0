// A set of cells as the rectangles that cover it exactly, for a console
// that takes cells a rectangle at a time: every cell of each rectangle is
// in the set, and every cell of the set lies in one rectangle. Pure.
#pragma once

#include <vector>

#include "console/cell_screen.h"

namespace console::windows {

struct CellRectangle {
    int top;  // rows and columns from 1, inclusive
    int left;
    int bottom;
    int right;

    friend bool operator==(const CellRectangle&, const CellRectangle&) = default;
};

// The runs of each row, with a run that spans the same columns as one in
// the row above joining that one's rectangle: a block of drawn rows is one
// rectangle, however tall. Ordered by their top rows.
std::vector<CellRectangle> rectanglesOf(const CellSet& cells);

}  // namespace console::windows
