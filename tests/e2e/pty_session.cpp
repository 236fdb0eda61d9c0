#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <iterator>
#include <stdexcept>

#include "console/tty/poll_timeout.h"
#include "console/tty/write_all.h"

namespace e2e {
namespace {

using console::tty::millisecondsUntil;
using console::tty::writeAll;

using Clock = std::chrono::steady_clock;

// After the program's end, what it wrote last may still be on its way
// through the terminal; it has all arrived once the terminal stays quiet
// this long.
constexpr std::chrono::milliseconds quietAfterEnd{30};

// The keyboard protocol's query, and the answer of a terminal that has the
// protocol and no flags set.
constexpr std::string_view keyboardFlagsQuery = "\x1b[?u";
constexpr std::string_view keyboardFlagsAnswer = "\x1b[?0u";

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(errno));
}

TerminalModes readModes(int fd) {
    termios found{};
    check(::tcgetattr(fd, &found) == 0, "tcgetattr");
    TerminalModes modes;
    modes.input = found.c_iflag;
    modes.output = found.c_oflag;
    modes.control = found.c_cflag;
    modes.local = found.c_lflag;
    for (std::size_t i = 0; i < modes.characters.size(); ++i) modes.characters[i] = found.c_cc[i];
    modes.inputSpeed = ::cfgetispeed(&found);
    modes.outputSpeed = ::cfgetospeed(&found);
    return modes;
}

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    int ends[2];
    check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    return {ends[0], ends[1]};
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The event of a foreground handed over, which no wait status can be.
constexpr int foregroundMoved = -2;

// One event of the launcher: a pid, a wait status or foregroundMoved; a
// pipe write this small arrives whole.
void tell(int fd, int value) {
    if (::write(fd, &value, sizeof value) != sizeof value) ::_exit(123);
}

struct LauncherPlan {
    int slave;
    const Launch* launch;
    int inputRead;
    int inputWrite;
    int errorWrite;
    int eventWrite;
    // The write end of the pipe whose end tells the test that the program
    // has exec'd: only the program may hold it, until its exec.
    int execWrite;
    char** argv;
    char** envp;
};

// Every ioctl that sets the terminal's modes fails with EIO, for this
// process and what it execs. The filter reads the low half of the request
// argument, which is where it stands on a little-endian machine.
void failModeChanges() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ioctl, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCSETS, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCSETSW, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCSETSF, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        ::_exit(122);
    }
}

// The program's side of the fork, up to exec: its own process group, in the
// terminal's foreground, the chosen standard input and error.
[[noreturn]] void execProgram(const LauncherPlan& plan) {
    const Launch& launch = *plan.launch;
    if (launch.job != Job::orphanedInBackground) ::setpgid(0, 0);
    if (launch.job == Job::foreground) ::tcsetpgrp(STDIN_FILENO, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    if (launch.input == Input::devNull) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    } else if (launch.input == Input::pipe) {
        ::dup2(plan.inputRead, STDIN_FILENO);
    }
    ::dup2(plan.errorWrite, STDERR_FILENO);
    for (const int fd : launch.closedDescriptors) ::close(fd);
    for (const Launch::Redirection& redirection : launch.redirections) {
        const int opened = ::open(redirection.path.c_str(), redirection.flags | O_CLOEXEC);
        if (opened < 0) ::_exit(121);
        ::dup2(opened, redirection.fd);
    }
    // The launcher ignores SIGHUP to report how the program ended; the
    // program starts with it as a shell would leave it.
    ::signal(SIGHUP, SIG_DFL);
    for (int signal : launch.ignoredSignals) ::signal(signal, SIG_IGN);
    // The tests end the program by crash signals on purpose: no core files.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Only the three standard descriptors, as from a shell: whatever ran the
    // test may have left others open. They close as the program starts, so
    // that the test sees the end of the exec pipe only then.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (launch.openFileLimit > 0) {
        const rlimit files{static_cast<rlim_t>(launch.openFileLimit),
                           static_cast<rlim_t>(launch.openFileLimit)};
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (launch.modeChangesFail) failModeChanges();
    ::execve(plan.argv[0], plan.argv, plan.envp);
    ::_exit(127);
}

// The program's group and the events pipe, for the launcher's handlers.
volatile pid_t launchedProgram = 0;
volatile int eventsFd = -1;

// As a shell's `bg` leaves it: the terminal's foreground is the shell's
// (the launcher's) group; `fg` gives it back to the job. Either is told as
// an event, so that the test need not wait for something else to happen.
void takeForeground(int) {
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    tell(eventsFd, foregroundMoved);
}
void giveForeground(int) {
    ::tcsetpgrp(STDIN_FILENO, launchedProgram);
    tell(eventsFd, foregroundMoved);
}

// Leads the terminal's session, runs the program as its one job and tells
// the test its pid, then every change of its state, as wait statuses.
// A process in a group of its own that holds the terminal's foreground and
// does nothing else.
pid_t startForegroundHolder(int execWrite) {
    const pid_t holder = ::fork();
    if (holder < 0) ::_exit(125);
    if (holder == 0) {
        ::close(execWrite);
        for (;;) ::pause();
    }
    ::setpgid(holder, holder);
    ::tcsetpgrp(STDIN_FILENO, holder);
    return holder;
}

[[noreturn]] void runLauncher(const LauncherPlan& plan) {
    if (::login_tty(plan.slave) != 0) ::_exit(126);
    ::signal(SIGTTOU, SIG_IGN);
    // The program stays in the launcher's group, the session leader's, whose
    // parent (the test) is outside the session: that makes it orphaned.
    const bool orphaned = plan.launch->job == Job::orphanedInBackground;
    const pid_t holder = orphaned ? startForegroundHolder(plan.execWrite) : -1;
    const pid_t program = ::fork();
    if (program < 0) ::_exit(125);
    if (program == 0) execProgram(plan);
    ::close(plan.execWrite);
    if (!orphaned) ::setpgid(program, program);
    // Outlives a hang-up, to report how the program ended.
    ::signal(SIGHUP, SIG_IGN);
    launchedProgram = program;
    eventsFd = plan.eventWrite;
    ::signal(SIGUSR1, takeForeground);
    ::signal(SIGUSR2, giveForeground);
    if (plan.inputWrite >= 0) ::close(plan.inputWrite);
    if (plan.inputRead >= 0) ::close(plan.inputRead);
    ::close(plan.errorWrite);
    tell(plan.eventWrite, program);
    for (;;) {
        int status = 0;
        if (::waitpid(program, &status, WUNTRACED | WCONTINUED) < 0) {
            if (errno == EINTR) continue;
            ::_exit(124);
        }
        tell(plan.eventWrite, status);
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    }
    if (holder > 0) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
    ::_exit(0);
}

}  // namespace

PtySession::PtySession(VtermScreen& screen, std::string binary, Launch launch)
    : screen_(screen),
      answersQueries_(launch.answersQueries && launch.realTerminal < 0),
      answersKeyboardFlagsQuery_(launch.answersKeyboardFlagsQuery),
      keyboardFlagsQueryMovesCursorHome_(launch.keyboardFlagsQueryMovesCursorHome),
      answerDelay_(launch.answerDelay),
      realTerminal_(launch.realTerminal) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(launch.rows);
    size.ws_col = static_cast<unsigned short>(launch.columns);
    check(::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0, "openpty");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    modesAtStart_ = readModes(slave_);

    const Pipe events = makePipe();
    const Pipe errors = makePipe();
    const Pipe input = launch.input == Input::pipe ? makePipe() : Pipe{};
    const Pipe exec = makePipe();

    // Built before the fork: the child only execs.
    std::vector<char*> argv{binary.data()};
    for (std::string& argument : launch.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : launch.environment) envp.push_back(variable.data());
    // In a sanitizer build the crash signals stay with the program's own
    // handlers, which are what the tests look at.
    std::string sanitizer = "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    envp.push_back(sanitizer.data());
    envp.push_back(nullptr);

    launcherPid_ = ::fork();
    check(launcherPid_ >= 0, "fork");
    if (launcherPid_ == 0) {
        ::close(master_);
        ::close(events.read);
        ::close(errors.read);
        ::close(exec.read);
        runLauncher({slave_, &launch, input.read, input.write, errors.write, events.write,
                     exec.write, argv.data(), envp.data()});
    }
    ::close(events.write);
    ::close(errors.write);
    ::close(exec.write);
    events_ = events.read;
    errors_ = errors.read;
    exec_ = exec.read;
    ::fcntl(errors_, F_SETFL, ::fcntl(errors_, F_GETFL) | O_NONBLOCK);
    if (launch.input == Input::pipe) {
        ::close(input.read);
        writeAll(input.write, launch.pipedInput);
        ::close(input.write);
    }
    pid_t started = -1;
    const ssize_t got = ::read(events_, &started, sizeof started);
    check(got == sizeof started, "reading the program's pid");
    programPid_ = started;
}

PtySession::~PtySession() {
    if (!ended()) {
        ::kill(programPid_, SIGKILL);
        // A destructor that throws ends the whole test run; the launcher
        // is reaped below whatever the wait found.
        try {
            waitForEnd(2s);
        } catch (const std::exception&) {}
    }
    ::waitpid(launcherPid_, nullptr, 0);
    closeFd(master_);
    closeFd(slave_);
    closeFd(events_);
    closeFd(errors_);
    closeFd(exec_);
}

bool PtySession::waitForExec(std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        pollfd exec{exec_, POLLIN, 0};
        const int ready = ::poll(&exec, 1, millisecondsUntil(deadline));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) throw std::runtime_error("poll failed");
    }
}

void PtySession::type(std::string_view bytes) { writeAll(master_, bytes); }

void PtySession::moveToBackground() { ::kill(launcherPid_, SIGUSR1); }

void PtySession::moveToForeground() { ::kill(launcherPid_, SIGUSR2); }

bool PtySession::inForeground() const { return ::tcgetpgrp(master_) == programPid_; }

void PtySession::resize(int rows, int columns) {
    screen_.resize(rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    check(::ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
}

void PtySession::hangUp() {
    ::kill(-programPid_, SIGHUP);
    closeFd(master_);
}

bool PtySession::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (ended()) {
            // Nothing new can come but the rest of what was written.
            pollfd terminal{master_, POLLIN, 0};
            while (::poll(&terminal, 1, quietAfterEnd.count()) > 0) readTerminal();
            return done();
        }
        passDueAnswers();
        int timeout = millisecondsUntil(deadline);
        if (timeout == 0) return false;
        if (!delayedAnswers_.empty()) timeout = std::min(timeout, millisecondsUntil(answersDue_));
        // Without a real terminal, its descriptor of -1 is one poll() skips.
        std::array<pollfd, 3> watched{
            {{master_, POLLIN, 0}, {events_, POLLIN, 0}, {realTerminal_, POLLIN, 0}}};
        const int ready = ::poll(watched.data(), watched.size(), timeout);
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
        if (ready <= 0) continue;
        if (watched[0].revents & POLLIN) readTerminal();
        if (watched[1].revents != 0) readEvents();
        if (watched[2].revents != 0) readRealTerminal();
    }
}

std::optional<int> PtySession::waitForEnd(std::chrono::milliseconds limit) {
    pumpUntil([] { return false; }, limit);
    return waitStatus_;
}

std::optional<int> PtySession::waitForEndWithoutReading(std::chrono::milliseconds limit) {
    waitForEventsUntil([&] { return ended(); }, limit);
    return waitStatus_;
}

bool PtySession::waitForStopWithoutReading(std::chrono::milliseconds limit) {
    return waitForEventsUntil([&] { return stopped(); }, limit);
}

bool PtySession::waitForEventsUntil(const std::function<bool()>& done,
                                    std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!done() && !ended()) {
        const int timeout = millisecondsUntil(deadline);
        if (timeout == 0) break;
        pollfd events{events_, POLLIN, 0};
        const int ready = ::poll(&events, 1, timeout);
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
        if (ready > 0) readEvents();
    }
    return done();
}

int PtySession::unreadInput() const {
    int count = 0;
    check(::ioctl(slave_, FIONREAD, &count) == 0, "FIONREAD");
    return count;
}

TerminalModes PtySession::modes() const { return readModes(slave_); }

void PtySession::setLineEditorModes() {
    termios modes{};
    check(::tcgetattr(slave_, &modes) == 0, "tcgetattr");
    modes.c_lflag &= ~(ICANON | ECHO);
    check(::tcsetattr(slave_, TCSANOW, &modes) == 0, "tcsetattr");
}

void PtySession::endLineEditing() {
    termios modes{};
    check(::tcgetattr(slave_, &modes) == 0, "tcgetattr");
    modes.c_lflag = modesAtStart_.local;
    check(::tcsetattr(slave_, TCSANOW, &modes) == 0, "tcsetattr");
}

std::size_t PtySession::shellPrints(std::string_view bytes) {
    const std::size_t from = transcript_.size();
    check(writeAll(slave_, bytes), "writing the shell's output");
    std::size_t at = std::string::npos;
    const bool arrived = pumpUntil([&] {
        at = transcript_.find(bytes, from);
        return at != std::string::npos;
    });
    check(arrived, "waiting for the shell's output");
    return at + bytes.size();
}

std::string PtySession::shellReads() {
    std::string read(static_cast<std::size_t>(unreadInput()), '\0');
    if (read.empty()) return read;
    const ssize_t count = ::read(slave_, read.data(), read.size());
    check(count >= 0, "reading the shell's input");
    read.resize(static_cast<std::size_t>(count));
    return read;
}

std::string PtySession::errorOutput() {
    char bytes[1024];
    ssize_t count;
    while ((count = ::read(errors_, bytes, sizeof bytes)) > 0) {
        errorText_.append(bytes, static_cast<std::size_t>(count));
    }
    return errorText_;
}

// The screen takes the bytes up to the end of each keyboard flags query,
// which may have begun in an earlier read, before the terminal acts on the
// query: the answers go back in the order of the queries.
void PtySession::readTerminal() {
    char bytes[4096];
    const ssize_t count = ::read(master_, bytes, sizeof bytes);
    if (count <= 0) return;
    const std::string_view read{bytes, static_cast<std::size_t>(count)};
    const std::size_t readStart = transcript_.size();
    transcript_ += read;
    if (realTerminal_ >= 0) writeAll(realTerminal_, read);
    std::string answers;
    std::size_t fed = 0;
    if (answersKeyboardFlagsQuery_ || keyboardFlagsQueryMovesCursorHome_) {
        const std::size_t overlap = std::min(readStart, keyboardFlagsQuery.size() - 1);
        for (std::size_t query = transcript_.find(keyboardFlagsQuery, readStart - overlap);
             query != std::string::npos; query = transcript_.find(keyboardFlagsQuery, query + 1)) {
            const std::size_t end = query + keyboardFlagsQuery.size() - readStart;
            screen_.feed(read.substr(fed, end - fed));
            fed = end;
            answers += screen_.takeAnswers();
            if (answersKeyboardFlagsQuery_) answers += keyboardFlagsAnswer;
            if (keyboardFlagsQueryMovesCursorHome_) screen_.feed("\x1b[H");
        }
    }
    screen_.feed(read.substr(fed));
    answers += screen_.takeAnswers();
    passAnswers(answers);
}

void PtySession::readRealTerminal() {
    char bytes[4096];
    const ssize_t count = ::read(realTerminal_, bytes, sizeof bytes);
    if (count <= 0) throw std::runtime_error("the real terminal is gone");
    relayedInput_.append(bytes, static_cast<std::size_t>(count));
    type({bytes, static_cast<std::size_t>(count)});
}

void PtySession::passAnswers(const std::string& answers) {
    if (!answersQueries_ || answers.empty()) return;
    if (delayedAnswers_.empty()) answersDue_ = Clock::now() + answerDelay_;
    delayedAnswers_ += answers;
    passDueAnswers();
}

void PtySession::passDueAnswers() {
    if (delayedAnswers_.empty() || Clock::now() < answersDue_) return;
    writeAll(master_, delayedAnswers_);
    delayedAnswers_.clear();
}

void PtySession::readEvents() {
    int status = 0;
    const ssize_t count = ::read(events_, &status, sizeof status);
    if (count != sizeof status) {
        // The launcher is gone without a word: count it as an end.
        if (!waitStatus_) waitStatus_ = -1;
        return;
    }
    if (status == foregroundMoved) return;
    if (WIFSTOPPED(status)) {
        stopped_ = true;
        ++stops_;
        lastStopSignal_ = WSTOPSIG(status);
    } else if (WIFCONTINUED(status)) {
        stopped_ = false;
    } else {
        stopped_ = false;
        waitStatus_ = status;
    }
}

}  // namespace e2e
