// The size of the terminal window, as the kernel knows it.
#pragma once

#include "console/text_console.h"

namespace console::tty {

// A terminal that reports no size, or no terminal at all (`fd` -1),
// counts as 80x25.
ScreenSize terminalSize(int fd);

}  // namespace console::tty
