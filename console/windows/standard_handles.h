// The standard handles a run on Windows starts from: which are there at
// all, and which are consoles.
#pragma once

#include "console/text_console.h"
#include "console/windows/windows_api.h"

namespace console::windows {

struct StandardHandles {
    HANDLE input;
    HANDLE output;
    bool inputIsConsole;
    bool outputIsConsole;
};

// The standard input and output. Throws Failure when either is missing (a
// program started without them).
StandardHandles standardHandles();

// The size of the visible window that the console's cells show in: that of
// standard output when it is a console, else that of the process's console
// when input is one; 80x25 when neither is.
ScreenSize consoleWindowSize(const StandardHandles& handles);

}  // namespace console::windows
