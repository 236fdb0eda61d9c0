// A cell of the model as the Windows console holds it: the PC attribute
// byte, foreground in the low four bits and background above, and the
// code page 437 glyph as UTF-16. Pure.
#pragma once

#include "console/cell_screen.h"
#include "console/windows/windows_api.h"

namespace console::windows {

WORD attributeOf(const Cell& cell);

CHAR_INFO consoleCellOf(const Cell& cell);

}  // namespace console::windows
