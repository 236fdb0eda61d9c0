#include "console/windows/console_cells.h"

#include "console/code_page_437.h"

namespace console::windows {

WORD attributeOf(const Cell& cell) {
    return static_cast<WORD>((cell.foreground & 0x0f) | (cell.background & 0x07) << 4);
}

// Every glyph of the chart lies in the Basic Multilingual Plane: one
// UTF-16 unit each.
CHAR_INFO consoleCellOf(const Cell& cell) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(codePage437Glyph(cell.glyph));
    info.Attributes = attributeOf(cell);
    return info;
}

}  // namespace console::windows
