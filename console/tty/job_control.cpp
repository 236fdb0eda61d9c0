#include "console/tty/job_control.h"

#include <signal.h>
#include <termios.h>

#include <cerrno>

#include "console/failure.h"

namespace console::tty {
namespace {

// SIGTTOU at its default action and let through, for as long as it lives.
class DefaultStopOnOutput {
public:
    DefaultStopOnOutput() {
        struct sigaction stop {};
        stop.sa_handler = SIG_DFL;
        ::sigemptyset(&stop.sa_mask);
        ::sigaction(SIGTTOU, &stop, &previousAction_);
        sigset_t ttou;
        ::sigemptyset(&ttou);
        ::sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_UNBLOCK, &ttou, &previousMask_);
    }
    ~DefaultStopOnOutput() {
        ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
        ::sigaction(SIGTTOU, &previousAction_, nullptr);
    }
    DefaultStopOnOutput(const DefaultStopOnOutput&) = delete;
    DefaultStopOnOutput& operator=(const DefaultStopOnOutput&) = delete;

private:
    struct sigaction previousAction_ {};
    sigset_t previousMask_{};
};

}  // namespace

// The kernel decides, as it does for every background job that touches its
// terminal: tcdrain() from the background sends SIGTTOU to the process
// group, which stops it, and the call starts again once the group is
// continued; it fails with EIO where the group is orphaned, as there a stop
// would last for ever. In the foreground it only waits for output already
// written to go out. (A SIGTTIN or SIGTTOU sent by the program itself to an
// orphaned group would be dropped without a word, and a loop around it would
// spin.)
void waitUntilInForeground(int terminalFd) {
    if (terminalFd < 0 || !inBackground(terminalFd)) return;
    bool refused = false;
    {
        const DefaultStopOnOutput stops;
        while (!refused && inBackground(terminalFd)) {
            refused = ::tcdrain(terminalFd) != 0 && errno != EINTR;
        }
    }
    if (!refused) return;
    // Out of the background, EIO says that the terminal hung up meanwhile.
    throw Failure{inBackground(terminalFd) ? FailureKind::orphanedInBackground
                                           : FailureKind::terminalHungUp};
}

}  // namespace console::tty
