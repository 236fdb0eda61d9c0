// Where the program's job stands in the terminal's job control: a job that
// needs the terminal touches it only from the terminal's foreground.
#pragma once

#include <unistd.h>

namespace console::tty {

// True when `terminalFd` is the controlling terminal and another process
// group holds its foreground, as after `rere &` or `bg`. False for a
// descriptor that is no controlling terminal: no shell hands it over.
// Async-signal-safe.
inline bool inBackground(int terminalFd) {
    const pid_t foreground = ::tcgetpgrp(terminalFd);
    return foreground > 0 && foreground != ::getpgrp();
}

// Returns once the process's group holds the foreground of `terminalFd`:
// at once when it does, or when `terminalFd` is -1 or no controlling
// terminal. Until then the process stops by SIGTTOU at its default action,
// as job control expects, whatever the parent left, and again each time it
// is continued in the background; it writes nothing and sets no mode. Throws
// Failure where it cannot be stopped: in an orphaned process group, which
// no shell can bring to the foreground.
void waitUntilInForeground(int terminalFd);

}  // namespace console::tty
