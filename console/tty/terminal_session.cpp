#include "console/tty/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/failure.h"
#include "console/tty/default_signal_actions.h"
#include "console/tty/job_control.h"
#include "console/tty/signal_handlers.h"
#include "console/tty/signals_held.h"
#include "console/tty/terminal_size.h"
#include "console/tty/write_all.h"

namespace console::tty {

SessionState sessionState;

namespace {

SessionState& state = sessionState;

// One sigaction() call, which also returns the old action. A signal that
// the parent told us to ignore (nohup, a background job) is put back to
// ignored at once; the caller holds every signal, so none can reach the
// handler in between, and one that came meanwhile is dropped by the
// ignore.
void install(int signal, void (*handler)(int), int flags, bool keepIgnored = true) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    ::sigfillset(&action.sa_mask);
    struct sigaction& previous = state.previousActions[signal];
    // Fails for what the C library keeps for itself (two real-time signals
    // of its threads).
    if (::sigaction(signal, &action, &previous) != 0) return;
    if (keepIgnored && previous.sa_handler == SIG_IGN && handler != SIG_IGN) {
        ::sigaction(signal, &previous, nullptr);
        return;
    }
    state.installed[signal] = true;
}

int openNonBlocking(int outputFd) {
    // Fails with ENOTTY when the output is not a terminal.
    std::array<char, 256> name{};
    if (::ttyname_r(outputFd, name.data(), name.size()) != 0) return -1;
    const int fd = ::open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened {};
    struct stat original {};
    if (::fstat(fd, &opened) == 0 && ::fstat(outputFd, &original) == 0 &&
        opened.st_rdev == original.st_rdev) {
        return fd;
    }
    ::close(fd);
    return -1;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Every key reaches the program as typed: no echo, no line editing, no
// signals from Ctrl+C, Ctrl+\ or Ctrl+Z, no flow control on Ctrl+S and
// Ctrl+Q, no Ctrl+V quoting, Enter as 13, all eight bits. Output processing
// stays as found: the program never sends a line feed. A read returns at
// once with what is there, nothing included: poll() does the waiting, and
// the bytes it saw may be gone by the read, taken by the shell while a stop
// held the program between the two.
termios rawModes(termios modes) {
    modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag &= ~(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// The copy not in use is rewritten, then a single store makes it the one
// a handler writes.
void recomposeReset() {
    const int next = 1 - state.currentReset;
    state.resets[next].compose(state.endPosition);
    std::atomic_signal_fence(std::memory_order_release);
    state.currentReset = next;
}

}  // namespace

TerminalSession::TerminalSession(int modesFd, int outputFd) {
    // A second session would save the first one's raw modes as the modes to
    // go back to.
    if (state.inUse) throw std::logic_error("a terminal session is already running");
    openWakePipe(modesFd, outputFd);
    openOutputDescriptors();
    std::optional<SignalsHeld> held;
    takeForegroundAndModes(held);
    state.nonBlockingOutputFd = openNonBlocking(outputFd);
    installHandlers();
    // The modes come last, with the signals let through: should a SIGSTOP,
    // which no handler sees, and a `bg` have moved the job to the background
    // meanwhile, the kernel stops it again by SIGTTOU (through onStop) rather
    // than change the shell's modes, and an ending signal sent with the
    // SIGCONT ends it at once.
    held.reset();
    enterRawMode();
}

// The pipe the handlers wake the key wait through, and the state as a
// session starts it: nothing drawn, nothing handed over, stops put off until
// the first frame is out.
void TerminalSession::openWakePipe(int modesFd, int outputFd) {
    std::array<int, 2> wakePipe{};
    if (::pipe2(wakePipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        throw Failure{FailureKind::cannotMakeWakePipe, errno};
    }
    state.inUse = true;
    state.wakePipe = wakePipe;
    state.modesFd = modesFd;
    state.outputFd = outputFd;
    state.haveModes = modesFd >= 0;
    state.endPosition.reset();
    state.resets[0].compose(std::nullopt);
    state.currentReset = 0;
    state.setKeyboardProtocol(vt::KeyboardProtocol::absent);
    state.handedBack = 0;
    state.outputParked = 0;
    state.stopsPutOff = 1;
    state.putOffStop = 0;
    state.repaintOwed = 0;
}

// The program's copy of the output, which every byte it writes goes
// through, and /dev/null, which a handler points that copy at when it
// hands the terminal to the shell (see write()).
void TerminalSession::openOutputDescriptors() {
    state.nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    state.programOutputFd = state.nullFd >= 0 ? ::fcntl(state.outputFd, F_DUPFD_CLOEXEC, 0) : -1;
    if (state.programOutputFd < 0) abandon({FailureKind::cannotOpenOutputDescriptors, errno});
}

// The caller waited for the foreground already; a stop since then, before
// the handlers, left the terminal to the shell. Returns in the foreground
// with every signal held, so that the group stays where it is found until
// the handlers are in place. The modes are read before the check that the
// group is in the foreground: after a SIGSTOP and a `bg`, which no hold
// keeps out, they would be the shell's line editor's.
void TerminalSession::takeForegroundAndModes(std::optional<SignalsHeld>& held) {
    while (!held) {
        try {
            waitUntilInForeground(state.jobControlFd());
        } catch (const Failure& failure) {
            abandon(failure);
        }
        held.emplace();
        if (state.haveModes && ::tcgetattr(state.modesFd, &state.found) != 0) {
            abandon({FailureKind::cannotGetModes, errno});
        }
        if (inBackground(state.jobControlFd())) held.reset();
    }
    state.raw = rawModes(state.found);
}

void TerminalSession::installHandlers() {
    state.active = 1;
    // Every signal that would end the process puts the terminal back first.
    // SIGKILL cannot be caught; SIGPIPE is ignored below.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!endsTheProcessByDefault(signal) || signal == SIGKILL || signal == SIGPIPE) continue;
        install(signal, onEndingSignal, 0);
    }
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) install(stop, onStop, SA_RESTART);
    // The terminal is taken back after any stop, even one the parent
    // ignores SIGCONT for.
    install(SIGCONT, onContinue, SA_RESTART, false);
    install(SIGWINCH, onResize, SA_RESTART);
    // A reader that went away shows as a failed write, not a silent death.
    install(SIGPIPE, SIG_IGN, 0);
    state.previousTerminate = std::set_terminate(onTerminate);
}

// TCSANOW, not TCSAFLUSH: keys typed before the start are kept.
void TerminalSession::enterRawMode() {
    if (state.haveModes && ::tcsetattr(state.modesFd, TCSANOW, &state.raw) != 0) {
        abandon({FailureKind::cannotSetModes, errno});
    }
}

// Undoes what the constructor did, with nothing left to put back, and
// throws: the constructor does not finish, so no destructor would run.
void TerminalSession::abandon(const Failure& failure) {
    state.haveModes = false;
    putEverythingBack();
    closeDescriptors();
    state.inUse = false;
    throw failure;
}

TerminalSession::~TerminalSession() {
    restore();
    state.inUse = false;
}

void TerminalSession::setEndPosition(const EndPosition& end) {
    state.endPosition = end;
    recomposeReset();
}

vt::KeyboardProtocol TerminalSession::keyboardProtocol() const { return state.keyboardProtocol(); }

void TerminalSession::setKeyboardProtocol(vt::KeyboardProtocol protocol) {
    state.setKeyboardProtocol(protocol);
}

bool TerminalSession::handedBack() const { return state.handedBack != 0; }

ScreenSize TerminalSession::windowSize() const { return terminalSize(state.outputFd); }

std::optional<Failure> TerminalSession::write(std::string_view bytes) {
    if (state.outputParked) {
        const SignalsHeld held;
        if (!state.handedBack && ::dup3(state.outputFd, state.programOutputFd, O_CLOEXEC) >= 0) {
            state.outputParked = 0;
        }
    }
    if (writeAll(state.programOutputFd, bytes)) return std::nullopt;
    return Failure{FailureKind::cannotWrite, errno};
}

void TerminalSession::prepareEnd() { state.stopsPutOff = 1; }

// The stop that was put off is raised with every signal held, so that it
// is delivered, once, as the mask goes back, and a second one that came in
// between joins it rather than stopping the program twice.
void TerminalSession::letStopsThrough() {
    if (!state.stopsPutOff) return;
    const SignalsHeld held;
    state.stopsPutOff = 0;
    if (state.putOffStop != 0) ::raise(state.putOffStop);
    state.putOffStop = 0;
}

int TerminalSession::wakeFd() const { return state.wakePipe[0]; }

// Drained first, so that a signal after the drain still leaves the pipe
// readable and the next wait wakes again.
bool TerminalSession::takeRepaint() {
    char drained[16];
    while (::read(state.wakePipe[0], drained, sizeof drained) > 0) {}
    const bool repaint = state.repaintOwed != 0;
    state.repaintOwed = 0;
    return repaint;
}

// With every signal held, the modes go back before the handlers go: a
// signal that comes at any moment of it finds either a handler with all it
// needs or, once the signals are let through, the old action and a terminal
// already restored.
void TerminalSession::restore() { putEverythingBack(); }

void TerminalSession::putEverythingBack() {
    // Only what ends the process clears it behind our back.
    if (!state.active) return;
    const SignalsHeld held;
    putModesBack();
    removeHandlers();
    state.active = 0;
    closeDescriptors();
}

// Unless the shell holds the terminal, whose modes are its own by now.
void TerminalSession::putModesBack() {
    if (state.haveModes && state.holdsTerminal()) {
        ::tcsetattr(state.modesFd, TCSANOW, &state.found);
    }
}

// A stop still put off is dropped with the handlers: the job ends.
void TerminalSession::removeHandlers() {
    state.stopsPutOff = 0;
    state.putOffStop = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (state.installed[signal]) ::sigaction(signal, &state.previousActions[signal], nullptr);
        state.installed[signal] = false;
    }
    std::set_terminate(state.previousTerminate);
}

void TerminalSession::closeDescriptors() {
    for (int& fd : state.wakePipe) closeFd(fd);
    closeFd(state.nonBlockingOutputFd);
    closeFd(state.programOutputFd);
    closeFd(state.nullFd);
}

}  // namespace console::tty
