// The process's side of running on a terminal: the checks before anything
// is touched, the session and the console, and the end.
#pragma once

#include "console/text_console.h"
#include "console/tty/terminal_size.h"

namespace console {

// Runs `program` on the terminal of standard input and output and returns
// the process's exit status: the terminal is put back as it was found on
// every way out. `needed` is the part of the screen the program draws in;
// on a smaller terminal, or one that cannot place the cursor, it prints
// one line on standard error and returns 1 without touching the terminal.
int runOnTerminal(void (*program)(TextConsole&), TerminalSize needed);

}  // namespace console
