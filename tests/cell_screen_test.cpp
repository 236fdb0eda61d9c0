/*
 * Checks the in-memory screen by making console calls on it and reading back cells, colours,
 * cursor position and the set of touched cells. Rows and columns count from 1. Each test builds
 * its own screen, so the tests can run in any order.
 */
#include "console/cell_screen.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(CellScreen, ForegroundAloneKeepsBackgroundAndBackgroundAloneKeepsForeground) {
    CellScreen screen;
    screen.setColor(pc::yellow, pc::red);
    screen.setColor(pc::brightWhite, std::nullopt);
    EXPECT_EQ(screen.background(), pc::red);
    screen.setColor(std::nullopt, pc::black);
    EXPECT_EQ(screen.foreground(), pc::brightWhite);
}

TEST(CellScreen, LineEndMovesToNextRowAndWritesNoCell) {
    CellScreen screen;
    // Column 59 is where a line end written as a glyph would land after "a" in 57 and "b" in 58.
    // Its odd glyph and colours make such a write show.
    screen.setFound(8, 59, Cell{'#', pc::blue, pc::green});
    screen.setColor(pc::brightWhite, pc::red);
    screen.locate(8, 57, std::nullopt);
    screen.printText("ab", true);
    EXPECT_EQ(screen.at(8, 58), (Cell{'b', pc::brightWhite, pc::red}));
    EXPECT_EQ(screen.at(8, 59), (Cell{'#', pc::blue, pc::green}));
    EXPECT_EQ(screen.position(), (Position{9, 1}));
    EXPECT_FALSE(screen.touched().test(cellIndex(8, 59)));
}

TEST(CellScreen, ClubByteIsAGlyphNotAControlCode) {
    CellScreen screen;
    screen.locate(18, 46, std::nullopt);
    screen.printText("\x05", false);
    EXPECT_EQ(screen.at(18, 46).glyph, 5);
    EXPECT_EQ(screen.position(), (Position{18, 47}));
}

TEST(CellScreen, StartScrollMovesRowsUpAndBlanksRow24) {
    CellScreen screen;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            // The glyph tells which row a cell came from: after the scroll row 1 holds 'C', from
            // row 2, while row 25 keeps its 'Z'.
            screen.setFound(row, column,
                            Cell{static_cast<std::uint8_t>('A' + row), pc::green, pc::blue});
        }
    }
    screen.scrollForStart();
    EXPECT_EQ(screen.at(1, 1).glyph, 'A' + 2);
    EXPECT_EQ(screen.at(23, 80).glyph, 'A' + 24);
    EXPECT_EQ(screen.at(24, 10), (Cell{' ', pc::lightGrey, pc::black}));
    EXPECT_EQ(screen.at(25, 10).glyph, 'A' + 25);
}

TEST(CellScreen, PrintingPastTheRightEdgeWritesNothing) {
    CellScreen screen;
    screen.locate(3, 79, std::nullopt);
    screen.printText("xyz", false);
    EXPECT_EQ(screen.at(3, 80).glyph, 'y');
    EXPECT_EQ(screen.at(4, 1).glyph, ' ');
    // Only "x" and "y" count as touched; "z" is dropped.
    EXPECT_EQ(screen.touched().count(), 2u);
}

}  // namespace
}  // namespace console
