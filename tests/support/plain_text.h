// A screen as rere --print writes it, worked out from the cells a test
// holds: the expected output for a fixture, or what a console shows, read
// back as text.
#pragma once

#include <string>

#include "console/cell_screen.h"

namespace rere::testing {

// One line per row, each ended by a line feed and without the blanks at its
// end; each cell its glyph in UTF-8 or as its ASCII stand-in, and a blank
// where it is in the found screen's colours: a fixture drawn over a blank
// screen instead of the found one.
std::string plainTextOf(const console::CellScreen& screen, bool utf8);

}  // namespace rere::testing
