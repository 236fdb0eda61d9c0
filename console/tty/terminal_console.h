// The console on a real terminal: the pump (WindowedConsole) over the
// terminal's key source and frame sink, which read standard input and
// write standard output through the session.
#pragma once

#include "console/tty/descriptor_input.h"
#include "console/tty/session_output.h"
#include "console/tty/terminal_session.h"
#include "console/vt/frame_encoder.h"
#include "console/vt/terminal_family.h"
#include "console/vt/terminal_frame_sink.h"
#include "console/vt/terminal_key_source.h"
#include "console/windowed_console.h"

namespace console::tty {

// The output is the session's.
struct TerminalConsoleOptions {
    int inputFd = -1;
    // What the caller found when it set up the session.
    bool inputIsTerminal = false;
    vt::TerminalStyle style{};
    vt::TerminalFamily family = vt::TerminalFamily::xterm;
    DrawingArea area{};
};

// The console's own parts, made before the pump that runs over them.
struct TerminalConsoleParts {
    TerminalConsoleParts(TerminalSession& session, const TerminalConsoleOptions& options);

    DescriptorInput input;
    SessionOutput output;
    vt::TerminalKeySource keys;
    vt::TerminalFrameSink frames;
};

class TerminalConsole final : private TerminalConsoleParts, public WindowedConsole {
public:
    TerminalConsole(TerminalSession& session, const TerminalConsoleOptions& options);

    // Asks the terminal where its cursor is, waiting up to a second, and
    // starts there (see vt::askStartPosition); keys typed meanwhile are kept.
    void queryStartPosition();
};

}  // namespace console::tty
