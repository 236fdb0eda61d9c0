/*
 * Joins a session's input and output to the key source and frame sink the pump runs over.
 */
#include "console/tty/terminal_console.h"

#include "console/vt/start_position.h"

namespace console::tty {

TerminalConsoleParts::TerminalConsoleParts(TerminalSession& session,
                                           const TerminalConsoleOptions& options)
    : input(session, options.inputFd, options.inputIsTerminal),
      output(session),
      keys(input, options.family),
      frames(output, options.style) {}

// The order of bases in the class, not here, decides construction: swapped there, WindowedConsole
// would be handed keys and frames not yet built.
TerminalConsole::TerminalConsole(TerminalSession& session, const TerminalConsoleOptions& options)
    : TerminalConsoleParts(session, options), WindowedConsole(keys, frames, options.area) {}

void TerminalConsole::queryStartPosition() { startAt(vt::askStartPosition(keys, frames)); }

}  // namespace console::tty
