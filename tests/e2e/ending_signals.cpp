#include "tests/e2e/ending_signals.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace e2e {
namespace {

// A child that raises `signal` with the default action in force and
// exits if it lives. SIGKILL and SIGSTOP are never asked about: no program
// can catch them, and SIGSTOP would leave the child stopped.
bool endsAProcessWithoutAHandler(int signal) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // No core file from the signals whose default action dumps one.
        const rlimit noCoreFile{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCoreFile);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(signal, &byDefault, nullptr);
        sigset_t only;
        ::sigemptyset(&only);
        ::sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {}
    if (WIFSTOPPED(status)) {
        // A stop, not an end.
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// The C library keeps a few real-time signals for itself and refuses a
// handler for them, so no program can put the terminal back on those.
bool aProgramCanCatch(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0;
}

}  // namespace

std::vector<int> endingSignals() {
    std::vector<int> found;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) continue;
        // rere ignores SIGPIPE on purpose: a reader that went away shows as
        // a failed write, and the status says so.
        if (signal == SIGPIPE) continue;
        if (aProgramCanCatch(signal) && endsAProcessWithoutAHandler(signal)) {
            found.push_back(signal);
        }
    }
    return found;
}

}  // namespace e2e
