// The size of the terminal window, as the kernel knows it.
#pragma once

#include "console/text_console.h"

namespace console {

struct TerminalSize {
    int columns = screenColumns;
    int rows = screenRows;
};

// A terminal that reports no size, or no terminal at all (`fd` -1),
// counts as 80x25.
TerminalSize terminalSize(int fd);

inline bool fits(TerminalSize size, TerminalSize minimum) {
    return size.columns >= minimum.columns && size.rows >= minimum.rows;
}

}  // namespace console
