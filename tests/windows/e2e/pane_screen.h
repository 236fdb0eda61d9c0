// What capture-pane -e shows, as the cell model holds cells: each glyph as
// its code page 437 byte, its colours as PC colours. The terminal's default
// colours count as light grey on black, which is what wine's console sends
// them for.
#pragma once

#include <string_view>

#include "console/cell_screen.h"

namespace rere::windows_e2e {

// The first 80x25 cells; a glyph outside code page 437 reads as '?', and
// an attribute other than a colour fails the test.
console::CellScreen paneScreen(std::string_view capture);

}  // namespace rere::windows_e2e
