#include "console/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace console {
namespace {

// Everything here is read by signal handlers, which may use nothing but
// async-signal-safe calls: write, tcsetattr, sigaction, raise.
struct ResetString {
    std::array<char, 64> bytes{};
    int length = 0;
};

struct SessionState {
    int modesFd = -1;
    int outputFd = -1;
    bool haveModes = false;
    termios found{};
    termios raw{};
    // Two copies, so a handler never reads the one being rewritten.
    std::array<ResetString, 2> resets{};
    volatile sig_atomic_t currentReset = 0;
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t repaint = 0;
    volatile sig_atomic_t resized = 0;
    std::array<int, 2> wakePipe{-1, -1};
    std::terminate_handler previousTerminate = nullptr;
};

SessionState state;

constexpr std::array endingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array crashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int signalSlots = 65;
std::array<struct sigaction, signalSlots> previousActions{};
std::array<bool, signalSlots> installed{};

void writeAll(int fd, const char* bytes, int length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<int>(written);
    }
}

void putTerminalBack() {
    if (!state.active) return;
    const ResetString& reset = state.resets[state.currentReset];
    writeAll(state.outputFd, reset.bytes.data(), reset.length);
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.found);
}

void takeTerminalAgain() {
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.raw);
    state.repaint = 1;
    const char wake = 'c';
    writeAll(state.wakePipe[1], &wake, 1);
}

// Ends the process by the signal it got, as if no handler had been there:
// the handler is reset to the default on entry, and the raised signal is
// delivered once the handler returns.
void onEndingSignal(int signal) {
    const int savedErrno = errno;
    putTerminalBack();
    state.active = 0;
    ::raise(signal);
    errno = savedErrno;
}

void onStop(int) {
    const int savedErrno = errno;
    putTerminalBack();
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
    takeTerminalAgain();
    errno = savedErrno;
}

// A stop that did not come through SIGTSTP (SIGSTOP) left the terminal as
// the program had it; the shell may have changed modes and screen since.
void onContinue(int) {
    const int savedErrno = errno;
    if (state.active) takeTerminalAgain();
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    state.resized = 1;
    const char wake = 'w';
    writeAll(state.wakePipe[1], &wake, 1);
    errno = savedErrno;
}

void onTerminate() {
    putTerminalBack();
    state.active = 0;
    if (state.previousTerminate) state.previousTerminate();
    std::abort();
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    ::sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    // A signal that the parent told us to ignore (nohup, a background job)
    // stays ignored.
    if (previous.sa_handler == SIG_IGN && signal != SIGCONT) return;
    ::sigaction(signal, &action, &previousActions[signal]);
    installed[signal] = true;
}

void setReset(ResetString& reset, int row, int column) {
    const int length = std::snprintf(reset.bytes.data(), reset.bytes.size(),
                                     "\x1b[0m\x1b[%d;%dH\x1b[?25h", row, column);
    reset.length = length > 0 ? length : 0;
}

}  // namespace

TerminalSession::TerminalSession(int modesFd, int outputFd) {
    state.modesFd = modesFd;
    state.outputFd = outputFd;
    setReset(state.resets[0], 1, 1);
    state.currentReset = 0;
    if (::pipe(state.wakePipe.data()) == 0) {
        for (int fd : state.wakePipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (modesFd >= 0 && ::tcgetattr(modesFd, &state.found) == 0) {
        state.haveModes = true;
        state.raw = state.found;
        // Every key reaches the program as typed: no echo, no line editing,
        // no signals from Ctrl+C, Ctrl+\ or Ctrl+Z, no flow control on Ctrl+S
        // and Ctrl+Q, no Ctrl+V quoting, Enter as 13, all eight bits. Output
        // processing stays as found: the program never sends a line feed.
        state.raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
        state.raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        state.raw.c_cflag &= ~(CSIZE | PARENB);
        state.raw.c_cflag |= CS8;
        state.raw.c_cc[VMIN] = 1;
        state.raw.c_cc[VTIME] = 0;
    }
    state.repaint = 0;
    state.resized = 0;
    state.active = 1;
    for (int signal : endingSignals) install(signal, onEndingSignal, SA_RESETHAND);
    for (int signal : crashSignals) install(signal, onEndingSignal, SA_RESETHAND);
    install(SIGTSTP, onStop, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
    install(SIGWINCH, onResize, SA_RESTART);
    state.previousTerminate = std::set_terminate(onTerminate);
    // A reader that went away shows as a failed write, not a silent death.
    install(SIGPIPE, SIG_IGN, 0);
    // TCSANOW, not TCSAFLUSH: keys typed before the start are kept.
    if (state.haveModes) ::tcsetattr(modesFd, TCSANOW, &state.raw);
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::setExitPosition(int row, int column) {
    const int next = 1 - state.currentReset;
    setReset(state.resets[next], row, column);
    state.currentReset = next;
}

int TerminalSession::wakeFd() const { return state.wakePipe[0]; }

bool TerminalSession::takeRepaint() {
    char drained[16];
    while (::read(state.wakePipe[0], drained, sizeof drained) > 0) {
    }
    const bool repaint = state.repaint != 0;
    state.repaint = 0;
    return repaint;
}

bool TerminalSession::takeResize() {
    const bool resized = state.resized != 0;
    state.resized = 0;
    return resized;
}

void TerminalSession::restore() {
    if (!state.active) return;
    state.active = 0;
    for (int signal = 0; signal < signalSlots; ++signal) {
        if (installed[signal]) ::sigaction(signal, &previousActions[signal], nullptr);
        installed[signal] = false;
    }
    std::set_terminate(state.previousTerminate);
    if (state.haveModes) ::tcsetattr(state.modesFd, TCSANOW, &state.found);
    for (int& fd : state.wakePipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace console
