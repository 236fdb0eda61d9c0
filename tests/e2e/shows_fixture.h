// Compares what a terminal shows with a whole-screen fixture
// (tests/screens/<name>.txt): both start from the same found screen, so a
// whole 80x25 screen read back from the terminal matches a fixture cell for
// cell, in glyph and colours. A screen read from a picture is compared as
// far as a picture shows it: a cell with a colour it cannot see by the one
// colour it shows all over, a cell whose glyph it could not tell by its
// colours alone.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "console/cell_screen.h"
#include "tests/e2e/shown_screen.h"

namespace e2e {

// How the terminal shows the fixture's code page 437 glyphs: as Unicode, or
// as the one-byte ASCII stand-ins of a locale without UTF-8.
enum class Glyphs { unicode, asciiStandIns };

// Which of the fixture's cells to compare.
enum class Cells {
    all,
    drawn,  // those the program drew: any not in the found screen's colours
    found,  // those it left as they were found
};

struct Compared {
    Cells cells = Cells::all;
    int firstRow = 1;
    int lastRow = console::screenRows;
    Glyphs glyphs = Glyphs::unicode;
};

// Passes when the cells of the fixture that `compared` names and that lie
// inside `screen` show there in the fixture's glyph and colours; otherwise
// lists each row that differs, the fixture's and the terminal's side by side.
::testing::AssertionResult showsFixture(const ShownScreen& screen, std::string_view fixture,
                                        Compared compared = {});

}  // namespace e2e
