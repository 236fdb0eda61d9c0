// The process-wide state of a terminal session: what the session sets up
// and what its signal handlers read. One per process, because a handler
// can reach nothing else.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <exception>
#include <optional>

#include "console/cell_screen.h"
#include "console/tty/job_control.h"
#include "console/tty/reset_string.h"

namespace console::tty {

// Where the program's flags stand on the terminal's keyboard protocol
// stack. Owed: the terminal has the protocol and the next write to it
// pushes them (the first frame, or the return from a stop that popped
// them). Pushed: every way out pops them.
enum KeyboardProtocol : sig_atomic_t { absent, owed, pushed };

struct SessionState {
    // Set up before the handlers are installed; handlers only read them.
    int modesFd = -1;
    int outputFd = -1;
    // The output terminal opened a second time, non-blocking: see
    // writeWithoutWaiting() in signal_handlers.cpp.
    int nonBlockingOutputFd = -1;
    bool haveModes = false;
    // The program's own copy of outputFd, which every byte it writes goes
    // through, and /dev/null, where that copy points while the shell holds
    // the terminal: see TerminalSession::write().
    int programOutputFd = -1;
    int nullFd = -1;
    // The terminal whose foreground tells whether the program may touch it:
    // the one whose modes it sets, else its output.
    int jobControlFd() const { return modesFd >= 0 ? modesFd : outputFd; }
    termios found{};
    termios raw{};
    std::array<int, 2> wakePipe{-1, -1};

    // Changed by the program while handlers may run, each a single store.
    // Two copies of the reset, so a handler never reads the one being
    // rewritten.
    std::array<ResetString, 2> resets{};
    volatile sig_atomic_t currentReset = 0;
    // The session holds the terminal; cleared once it is put back for good.
    volatile sig_atomic_t active = 0;
    // A stop has handed the terminal to the shell (SIGTSTP put it back, or
    // the program was continued in the background): nothing is written to it
    // and no mode set until the program takes it again in the foreground.
    volatile sig_atomic_t handedBack = 0;
    // programOutputFd points at /dev/null: set by the handler that hands the
    // terminal over, cleared by the program's next write once it holds the
    // terminal again.
    volatile sig_atomic_t outputParked = 0;
    // While set, a stop that finds the terminal the program's waits, kept
    // in putOffStop (see TerminalSession::putOffStops()).
    volatile sig_atomic_t stopsPutOff = 0;
    volatile sig_atomic_t putOffStop = 0;
    volatile sig_atomic_t keyboardProtocol = absent;
    // Every drawn cell must go out again: after a stop, or a new size.
    volatile sig_atomic_t repaintOwed = 0;

    // The terminal is the program's to write to and set modes on: the
    // session holds it, no stop has handed it to the shell, and no other
    // group holds its foreground (after SIGSTOP the shell took it without
    // the program knowing). Async-signal-safe.
    bool holdsTerminal() const { return active && !handedBack && !inBackground(jobControlFd()); }

    // Read and written by the program only.
    bool inUse = false;
    std::optional<vt::EndPosition> exitPosition;
    std::terminate_handler previousTerminate = nullptr;
    std::array<struct sigaction, NSIG> previousActions{};
    std::array<bool, NSIG> installed{};
};

extern SessionState sessionState;

}  // namespace console::tty
