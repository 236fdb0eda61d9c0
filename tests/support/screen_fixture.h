// Whole-screen fixtures: an 80x25 screen written down the way it looks.
//
// A fixture file (tests/screens/<name>.txt) holds, after any '#' comment
// lines:
//   legend .=2/1 W=15/4 ...     one character per foreground/background pair
//   25 text rows                "NN|" + 80 cells as Unicode (code page 437
//                               glyphs: █ ▀ ▄ ═ ♣) + "|"
//   25 colour rows              "NN|" + 80 legend characters + "|"
// The bars keep trailing blanks visible and let a ruler comment line up with
// the columns.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/cell_screen.h"

namespace rere::testing {

// The fixture tests/screens/<name>.txt as a screen; throws std::runtime_error
// naming the file and line when the file is malformed.
console::CellScreen loadScreen(std::string_view name);

// The fixture text of `screen`, headed by `comment` lines.
std::string formatScreen(const console::CellScreen& screen, std::string_view comment);

// Writes formatScreen() to tests/screens/<name>.txt.
void saveScreen(std::string_view name, const console::CellScreen& screen, std::string_view comment);

// Passes when every cell matches in glyph and colours; otherwise lists each
// differing row (text and colour lines side by side) and its cells.
::testing::AssertionResult sameCells(const console::CellScreen& expected,
                                     const console::CellScreen& actual);

}  // namespace rere::testing
