/*
 * Covers a set of cells with rectangles that do not overlap, going row by row. Each unbroken run
 * extends a rectangle from the row above if both edges match, and otherwise starts a new one.
 * Columns 3 to 5 on rows 1 and 2, then 3 to 6 on row 3, give two rectangles.
 */
#include "console/windows/cell_rectangles.h"

#include <algorithm>

namespace console::windows {

std::vector<CellRectangle> rectanglesOf(const CellSet& cells) {
    std::vector<CellRectangle> rectangles;
    // The rectangles that reach the row above, which a run may extend.
    std::vector<std::size_t> open;
    std::vector<std::size_t> stillOpen;
    for (int row = 1; row <= screenRows; ++row) {
        stillOpen.clear();
        for (int column = 1; column <= screenColumns;) {
            if (!cells.test(cellIndex(row, column))) {
                ++column;
                continue;
            }
            const int left = column;
            while (column <= screenColumns && cells.test(cellIndex(row, column))) ++column;
            const int right = column - 1;
            const auto above = std::ranges::find_if(open, [&](std::size_t index) {
                return rectangles[index].left == left && rectangles[index].right == right;
            });
            if (above != open.end()) {
                rectangles[*above].bottom = row;
                stillOpen.push_back(*above);
            } else {
                rectangles.push_back({row, left, row, right});
                stillOpen.push_back(rectangles.size() - 1);
            }
        }
        // A rectangle not extended in this row is closed for good.
        open.swap(stillOpen);
    }
    return rectangles;
}

}  // namespace console::windows
