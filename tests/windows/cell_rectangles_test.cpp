// Which rectangles a frame's cells go out in: as few as a drawing of rows
// needs, each covering only cells of the frame.
#include "console/windows/cell_rectangles.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

#include "tests/support/screen_cases.h"

namespace console::windows {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in CellRectangle's own
// namespace, outside the unnamed one below.
void PrintTo(const CellRectangle& r, std::ostream* out) {
    *out << "rows " << r.top << "-" << r.bottom << " columns " << r.left << "-" << r.right;
}

namespace {

// Rows and columns count from 1 and both ends are included, so {5, 7, 5, 7} is one cell and {1, 1,
// 25, 80} the whole screen.
CellSet cellsOf(std::initializer_list<CellRectangle> rectangles) {
    CellSet cells;
    for (const CellRectangle& r : rectangles) {
        for (int row = r.top; row <= r.bottom; ++row) {
            for (int column = r.left; column <= r.right; ++column)
                cells.set(cellIndex(row, column));
        }
    }
    return cells;
}

CellSet cellsOf(const std::vector<CellRectangle>& rectangles) {
    CellSet cells;
    // The braces select the initializer_list overload above; passing a vector here would recurse.
    for (const CellRectangle& r : rectangles) cells |= cellsOf({r});
    return cells;
}

struct Case {
    const char* what;
    CellSet cells;
    std::vector<CellRectangle> rectangles;
};

// The vectors are compared element by element, so the order of the rectangles matters too: top to
// bottom, and left to right within the same rows. A run whose columns change starts a new
// rectangle, as when columns 1-10 in rows 1-2 become 1-5 in row 3.
TEST(CellRectangles, BlocksOfRowsAreOneRectangleEach) {
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one cell", cellsOf({{5, 7, 5, 7}}), {{5, 7, 5, 7}}},
        {"a box", cellsOf({{7, 21, 20, 59}}), {{7, 21, 20, 59}}},
        {"the whole screen", cellsOf({{1, 1, 25, 80}}), {{1, 1, 25, 80}}},
        {"a tab over a box",
         cellsOf({{6, 33, 6, 44}, {7, 21, 20, 59}}),
         {{6, 33, 6, 44}, {7, 21, 20, 59}}},
        {"two runs of a row",
         cellsOf({{3, 1, 4, 2}, {3, 79, 4, 80}}),
         {{3, 1, 4, 2}, {3, 79, 4, 80}}},
        {"a run that narrows",
         cellsOf({{1, 1, 2, 10}, {3, 1, 3, 5}}),
         {{1, 1, 2, 10}, {3, 1, 3, 5}}},
        {"a gap between rows", cellsOf({{2, 4, 2, 9}, {4, 4, 4, 9}}), {{2, 4, 2, 9}, {4, 4, 4, 9}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectanglesOf(c.cells), c.rectangles) << c.what;
    }
}

// Whatever a frame of the program touches, the rectangles cover exactly it.
TEST(CellRectangles, CoverEveryScreenOfTheProgramExactly) {
    for (const rere::testing::ScreenCase& screenCase : rere::testing::screenCases()) {
        const rere::testing::HelpRun run =
            rere::testing::runHelpOver(screenCase.keys, screenCase.start);
        const std::vector<CellRectangle> rectangles = rectanglesOf(run.screen.drawn());
        // The sum of the areas, kept because a set cannot show overlap. Columns 1-2 and 2-3 of one
        // row make a set of 3 cells, but their areas add up to 4.
        int cells = 0;
        for (const CellRectangle& r : rectangles) {
            cells += (r.bottom - r.top + 1) * (r.right - r.left + 1);
        }
        // Fails for a drawn cell left out as well as for a covered cell that was never drawn.
        EXPECT_EQ(cellsOf(rectangles), run.screen.drawn()) << screenCase.fixture;
        EXPECT_EQ(cells, static_cast<int>(run.screen.drawn().count()))
            << screenCase.fixture << ": a cell in two rectangles";
    }
}

}  // namespace
}  // namespace console::windows
