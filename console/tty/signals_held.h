// Every signal held for the life of an object: what runs meanwhile happens
// whole, as seen by a signal handler. A signal that comes meanwhile is
// delivered when the old mask is back.
#pragma once

#include <signal.h>

namespace console::tty {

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

}  // namespace console::tty
