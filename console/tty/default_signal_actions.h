// What the system does with a signal that has no handler. Every signal from
// 1 to NSIG - 1 that is not in this table ends the process, the real-time
// ones (SIGRTMIN to SIGRTMAX) included; SIGKILL is one of them, and the only
// one that no handler can catch.
#pragma once

#include <signal.h>

#include <array>

namespace console {

enum class DefaultAction { ignore, stop, resume };

struct SignalDefault {
    int signal;
    DefaultAction action;
};

inline constexpr std::array signalsThatDoNotEnd = {
    //            signal     what it does without a handler
    SignalDefault{SIGCHLD, DefaultAction::ignore},
    SignalDefault{SIGURG, DefaultAction::ignore},
    SignalDefault{SIGWINCH, DefaultAction::ignore},
    SignalDefault{SIGCONT, DefaultAction::resume},
    SignalDefault{SIGSTOP, DefaultAction::stop},
    SignalDefault{SIGTSTP, DefaultAction::stop},
    SignalDefault{SIGTTIN, DefaultAction::stop},
    SignalDefault{SIGTTOU, DefaultAction::stop},
};

constexpr bool endsTheProcessByDefault(int signal) {
    for (const SignalDefault& entry : signalsThatDoNotEnd) {
        if (entry.signal == signal) return false;
    }
    return signal > 0 && signal < NSIG;
}

}  // namespace console
