// Code that runs inside signal handlers.
//
// The contract of this file: only async-signal-safe calls (write, poll,
// tcflush, tcsetattr, tcgetpgrp, getpgrp, dup3, sigaction, sigprocmask,
// sigfillset, sigemptyset, sigaddset, raise), nothing allocated, no locks,
// errno saved and restored. The state read is sessionState (session_state.h): its
// descriptors, modes and the prebuilt reset, set up before any handler was
// installed, and the sig_atomic_t fields, each changed by a single store.
// inBackground() (job_control.h) keeps to the same calls.
// Every handler runs with every signal held (the session installs them with
// a full mask), so no two of them interleave.
#include "console/tty/signal_handlers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "console/tty/job_control.h"
#include "console/tty/session_state.h"
#include "console/tty/signals_held.h"
#include "console/vt/terminal_requests.h"

namespace console::tty {
namespace {

SessionState& state = sessionState;

// A handler must never wait for the terminal: one that has stopped reading
// (a stopped emulator, a full queue) would keep the process from ending for
// as long as it waits. The bytes go out once through a descriptor of its
// own with O_NONBLOCK: setting O_NONBLOCK on the inherited descriptor would
// change the open file it shares with the shell, which would then see
// failed writes. Without that descriptor (the output is no terminal, or
// could not be opened again) they are written only if poll() says the
// output takes them now. False when they did not all go out.
bool writeWithoutWaiting(std::string_view bytes) {
    int fd = state.nonBlockingOutputFd;
    if (fd < 0) {
        pollfd output{state.outputFd, POLLOUT, 0};
        if (::poll(&output, 1, 0) != 1 || !(output.revents & POLLOUT)) return false;
        fd = state.outputFd;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The terminal as it was found: the keyboard flags popped, the reset, the
// modes. What the terminal has not read yet stays ahead of the reset
// wherever the reset fits behind it: it may be the frame that pushed the
// flags, or scrolled for the start, a moment before. Where it does not fit
// (the terminal has stopped reading), that output is dropped, as it would
// only hold the reset back, and the reset goes again. A terminal the shell
// holds is left as the shell has it: the reset was written when it was
// handed over, and another pop would take the shell's own flags.
void putTerminalBack() {
    if (!state.holdsTerminal()) return;
    const bool popsKeyboardFlags = state.keyboardProtocol == pushed;
    const std::string_view reset = state.resets[state.currentReset].view(popsKeyboardFlags);
    if (!writeWithoutWaiting(reset)) {
        ::tcflush(state.outputFd, TCOFLUSH);
        writeWithoutWaiting(reset);
    }
    if (popsKeyboardFlags) state.keyboardProtocol = owed;
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.found);
}

// The terminal is the shell's now. The program's copy of the output points
// at /dev/null from here on: every write() the program starts after this
// goes there, even one whose handedBack check came before. The program
// points it back itself, once it holds the terminal again
// (TerminalSession::write()).
void handOver() {
    state.handedBack = 1;
    ::dup3(state.nullFd, state.programOutputFd, O_CLOEXEC);
    state.outputParked = 1;
}

void wakeForRepaint() {
    state.repaintOwed = 1;
    const char wake = 'w';
    [[maybe_unused]] const ssize_t ignored = ::write(state.wakePipe[1], &wake, 1);
}

// After a stop. Continued by `bg`, the terminal is the shell's, which reads
// its modes and prints its prompt; the program takes it again once `fg`
// continues it in the foreground. The keyboard flags go back on the stack
// only where a stop took them off: a stop by SIGSTOP left them there, and a
// second push would outlive the one pop at the end.
void takeTerminalAgain() {
    if (inBackground(state.jobControlFd())) {
        handOver();
        return;
    }
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.raw);
    if (state.keyboardProtocol == owed) {
        writeWithoutWaiting(vt::keyboardProtocolPush);
        state.keyboardProtocol = pushed;
    }
    state.handedBack = 0;
    wakeForRepaint();
}

// Stops the process by `signal`, as if no handler had been there, so that
// the shell says which stop it was; returns once it is continued.
void stopBy(int signal) {
    struct sigaction stopAction {};
    stopAction.sa_handler = SIG_DFL;
    ::sigemptyset(&stopAction.sa_mask);
    struct sigaction ours {};
    ::sigaction(signal, &stopAction, &ours);
    sigset_t stop;
    ::sigemptyset(&stop);
    ::sigaddset(&stop, signal);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(signal);
    // Here the shell has continued the process.
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    ::sigaction(signal, &ours, nullptr);
}

}  // namespace

// Ends the process by the signal it got, as if no handler had been there.
// Every signal is held while a handler runs, so the raised one is delivered,
// to the old action, once this returns; the interrupted code never resumes.
void onEndingSignal(int signal) {
    const int savedErrno = errno;
    putTerminalBack();
    state.active = 0;
    ::sigaction(signal, &state.previousActions[signal], nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// The kernel sends SIGTTIN or SIGTTOU to a job in the background that reads
// from the terminal or sets its modes: then the program holds nothing, and
// only stops, as job control expects. Sent from outside to the program in
// the foreground, they do what SIGTSTP does: the terminal put back and
// handed to the shell, the stop, and the terminal taken again when the shell
// continues the process in the foreground. A stop put off waits for the
// program (TerminalSession::putOffStops()).
void onStop(int signal) {
    const int savedErrno = errno;
    if (state.stopsPutOff && state.holdsTerminal()) {
        state.putOffStop = signal;
    } else {
        putTerminalBack();
        handOver();
        stopBy(signal);
        if (state.active) takeTerminalAgain();
    }
    errno = savedErrno;
}

// A stop that did not come through onStop (SIGSTOP) left the terminal as
// the program had it; the shell may have changed modes and screen since.
void onContinue(int) {
    const int savedErrno = errno;
    if (state.active) takeTerminalAgain();
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    wakeForRepaint();
    errno = savedErrno;
}

void onTerminate() {
    {
        SignalsHeld held;
        putTerminalBack();
        state.active = 0;
    }
    if (state.previousTerminate) state.previousTerminate();
    std::abort();
}

}  // namespace console::tty
