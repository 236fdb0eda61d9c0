#include "console/tty/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "console/tty/default_signal_actions.h"

namespace console {
namespace {

// What a handler writes to leave the screen usable, put together ahead of
// time because a handler may not format or allocate.
class ResetString {
public:
    void clear() {
        length_ = 0;
        popsKeyboardFlags = false;
    }
    void append(std::string_view text) {
        for (char byte : text) {
            if (length_ < bytes_.size()) bytes_[length_++] = byte;
        }
    }
    void append(int number) {
        const auto [end, error] =
            std::to_chars(bytes_.data() + length_, bytes_.data() + bytes_.size(), number);
        if (error == std::errc{}) length_ = static_cast<std::size_t>(end - bytes_.data());
    }
    std::string_view view() const { return {bytes_.data(), length_}; }

    // The program's keyboard flags come off the terminal's stack with it.
    bool popsKeyboardFlags = false;

private:
    std::array<char, 256> bytes_{};
    std::size_t length_ = 0;
};

// The one place the reset is made: the program's keyboard flags popped
// first (the shell's keys matter most, should the write be cut short),
// attributes off, the cursor at the exit position (none before the first
// frame: the cursor stays where the user had it) and shown.
void composeReset(ResetString& reset, int row, int column, bool keyboardFlagsPushed) {
    reset.clear();
    if (keyboardFlagsPushed) {
        reset.append(keyboardProtocolPop);
        reset.popsKeyboardFlags = true;
    }
    reset.append("\x1b[0m");
    if (row > 0 && column > 0) {
        reset.append("\x1b[");
        reset.append(row);
        reset.append(";");
        reset.append(column);
        reset.append("H");
    }
    reset.append("\x1b[?25h");
}

// Everything here is read by signal handlers, which may use nothing but
// async-signal-safe calls: write, poll, tcflush, tcsetattr, sigaction,
// sigprocmask, raise.
struct SessionState {
    bool inUse = false;
    int modesFd = -1;
    int outputFd = -1;
    // The output terminal opened a second time, non-blocking: see
    // writeWithoutWaiting().
    int nonBlockingOutputFd = -1;
    bool haveModes = false;
    termios found{};
    termios raw{};
    // What the reset is made of; only the program's own code reads them.
    int exitRow = 0;
    int exitColumn = 0;
    bool keyboardFlagsPushed = false;
    // Two copies, so a handler never reads the one being rewritten.
    std::array<ResetString, 2> resets{};
    volatile sig_atomic_t currentReset = 0;
    volatile sig_atomic_t active = 0;
    // Every drawn cell must go out again: after a stop, or a new size.
    volatile sig_atomic_t repaintOwed = 0;
    // A stop popped the keyboard flags and the program has not had the
    // terminal back since to push them again.
    volatile sig_atomic_t keyboardFlagsOwed = 0;
    std::array<int, 2> wakePipe{-1, -1};
    std::terminate_handler previousTerminate = nullptr;
    std::array<struct sigaction, NSIG> previousActions{};
    std::array<bool, NSIG> installed{};
};

SessionState state;

// Blocks every signal for the life of the object: what runs meanwhile
// happens whole, as seen by a handler. A signal that comes meanwhile is
// delivered when the old mask is back.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        ::sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// A handler must never wait for the terminal: one that has stopped reading
// (a stopped emulator, a full queue) would keep the process from ending for
// as long as it waits. The caller has already dropped what the terminal has
// not taken, so the reset normally fits. It goes out once through a
// descriptor of its own with O_NONBLOCK: setting O_NONBLOCK on the
// inherited descriptor would change the open file it shares with the shell,
// which would then see failed writes. Without that descriptor (the output
// is no terminal, or could not be opened again) the reset is written only
// if poll() says the output takes it now, or it is skipped.
void writeWithoutWaiting(std::string_view bytes) {
    int fd = state.nonBlockingOutputFd;
    if (fd < 0) {
        pollfd output{state.outputFd, POLLOUT, 0};
        if (::poll(&output, 1, 0) != 1 || !(output.revents & POLLOUT)) return;
        fd = state.outputFd;
    }
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written <= 0) return;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The terminal as it was found, from a handler. Output the terminal has not
// taken yet is dropped: the process is leaving or stopping, and that output
// would only hold the reset back. True when the reset popped the program's
// keyboard flags.
bool putTerminalBack() {
    if (!state.active) return false;
    ::tcflush(state.outputFd, TCOFLUSH);
    const ResetString& reset = state.resets[state.currentReset];
    writeWithoutWaiting(reset.view());
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.found);
    return reset.popsKeyboardFlags;
}

void wakeForRepaint() {
    state.repaintOwed = 1;
    const char wake = 'w';
    [[maybe_unused]] const ssize_t ignored = ::write(state.wakePipe[1], &wake, 1);
}

// Continued by `bg`: the terminal is the shell's, which reads its modes and
// prints its prompt; the program takes it again once `fg` continues it in
// the foreground.
bool inBackground() {
    const pid_t foreground = ::tcgetpgrp(state.modesFd >= 0 ? state.modesFd : state.outputFd);
    return foreground > 0 && foreground != ::getpgrp();
}

// After a stop. The keyboard flags go back on the stack only where a stop
// took them off: a stop by SIGSTOP left them there, and a second push would
// outlive the one pop at the end.
void takeTerminalAgain() {
    if (inBackground()) return;
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.raw);
    if (state.keyboardFlagsOwed) writeWithoutWaiting(keyboardProtocolPush);
    state.keyboardFlagsOwed = 0;
    wakeForRepaint();
}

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

void onStop(int) {
    const int savedErrno = errno;
    if (putTerminalBack()) state.keyboardFlagsOwed = 1;
    struct sigaction stopAction {};
    stopAction.sa_handler = SIG_DFL;
    ::sigemptyset(&stopAction.sa_mask);
    struct sigaction ours {};
    ::sigaction(SIGTSTP, &stopAction, &ours);
    sigset_t tstp;
    ::sigemptyset(&tstp);
    ::sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);
    // Here the shell has continued the process.
    ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (state.active) takeTerminalAgain();
    errno = savedErrno;
}

// A stop that did not come through SIGTSTP (SIGSTOP) left the terminal as
// the program had it; the shell may have changed modes and screen since.
void onContinue(int) {
    const int savedErrno = errno;
    if (state.active) takeTerminalAgain();
    errno = savedErrno;
}

// The window changed size: the key wait reads the new size and repaints.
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

// The copy not in use is rewritten, then a single store makes it the one
// a handler writes.
void recomposeReset() {
    const int next = 1 - state.currentReset;
    composeReset(state.resets[next], state.exitRow, state.exitColumn, state.keyboardFlagsPushed);
    std::atomic_signal_fence(std::memory_order_release);
    state.currentReset = next;
}

}  // namespace

TerminalSession::TerminalSession(int modesFd, int outputFd) {
    // A second session would save the first one's raw modes as the modes to
    // go back to.
    if (state.inUse) throw std::logic_error("a terminal session is already running");
    state.inUse = true;
    state.modesFd = modesFd;
    state.outputFd = outputFd;
    state.exitRow = 0;
    state.exitColumn = 0;
    state.keyboardFlagsPushed = false;
    composeReset(state.resets[0], 0, 0, false);
    state.currentReset = 0;
    if (::pipe2(state.wakePipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) state.wakePipe = {-1, -1};
    state.nonBlockingOutputFd = openNonBlocking(outputFd);
    state.haveModes = false;
    if (modesFd >= 0 && ::tcgetattr(modesFd, &state.found) == 0) {
        state.haveModes = true;
        state.raw = state.found;
        // Every key reaches the program as typed: no echo, no line editing,
        // no signals from Ctrl+C, Ctrl+\ or Ctrl+Z, no flow control on Ctrl+S
        // and Ctrl+Q, no Ctrl+V quoting, Enter as 13, all eight bits. Output
        // processing stays as found: the program never sends a line feed.
        state.raw.c_iflag &=
            ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
        state.raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        state.raw.c_cflag &= ~(CSIZE | PARENB);
        state.raw.c_cflag |= CS8;
        state.raw.c_cc[VMIN] = 1;
        state.raw.c_cc[VTIME] = 0;
    }
    state.repaintOwed = 0;
    state.keyboardFlagsOwed = 0;

    SignalsHeld held;
    state.active = 1;
    // Every signal that would end the process puts the terminal back first.
    // SIGKILL cannot be caught; SIGPIPE is ignored below.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!endsTheProcessByDefault(signal) || signal == SIGKILL || signal == SIGPIPE) continue;
        install(signal, onEndingSignal, 0);
    }
    install(SIGTSTP, onStop, SA_RESTART);
    // The terminal is taken back after any stop, even one the parent
    // ignores SIGCONT for.
    install(SIGCONT, onContinue, SA_RESTART, false);
    install(SIGWINCH, onResize, SA_RESTART);
    // A reader that went away shows as a failed write, not a silent death.
    install(SIGPIPE, SIG_IGN, 0);
    state.previousTerminate = std::set_terminate(onTerminate);
    // TCSANOW, not TCSAFLUSH: keys typed before the start are kept.
    if (state.haveModes) ::tcsetattr(modesFd, TCSANOW, &state.raw);
}

TerminalSession::~TerminalSession() {
    restore();
    state.inUse = false;
}

void TerminalSession::setExitPosition(int row, int column) {
    state.exitRow = row;
    state.exitColumn = column;
    recomposeReset();
}

void TerminalSession::setKeyboardFlagsPushed(bool pushed) {
    state.keyboardFlagsPushed = pushed;
    recomposeReset();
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
void TerminalSession::restore() {
    // Only what ends the process clears it behind our back.
    if (!state.active) return;
    SignalsHeld held;
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.found);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (state.installed[signal]) ::sigaction(signal, &state.previousActions[signal], nullptr);
        state.installed[signal] = false;
    }
    std::set_terminate(state.previousTerminate);
    state.active = 0;
    for (int& fd : state.wakePipe) closeFd(fd);
    closeFd(state.nonBlockingOutputFd);
}

}  // namespace console
