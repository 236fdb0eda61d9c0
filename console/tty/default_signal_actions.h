// What the system does with a signal that has no handler. Every signal from
// 1 to NSIG - 1 that is not in this table ends the process, the real-time
// ones (SIGRTMIN to SIGRTMAX) included; SIGKILL is one of them, and the only
// one that no handler can catch.
#pragma once

#include <signal.h>

#include <array>

namespace console::tty {

// clang-format off
inline constexpr std::array signalsThatDoNotEnd = {
    // signal   what it does without a handler
    SIGCHLD,    // ignored
    SIGURG,     // ignored
    SIGWINCH,   // ignored
    SIGCONT,    // continues a stopped process
    SIGSTOP,    // stops
    SIGTSTP,    // stops
    SIGTTIN,    // stops
    SIGTTOU,    // stops
};
// clang-format on

constexpr bool endsTheProcessByDefault(int signal) {
    for (const int other : signalsThatDoNotEnd) {
        if (other == signal) return false;
    }
    return signal > 0 && signal < NSIG;
}

}  // namespace console::tty
