// The log of `strace -f -ttt -qq -o FILE`: one line per system call, each
// with the wall-clock time (seconds since the epoch) it was entered.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct TracedCall {
    double enteredAt = 0;
    std::string name;
};

// A call that blocked shows up twice, as "<unfinished ...>" and later as
// "<... resumed>"; it counts once, when it was entered. Signal and exit
// lines are not calls. Empty when the log cannot be read.
std::optional<std::vector<TracedCall>> readSyscallLog(const std::string& path);

// write, writev, pwrite64, pwritev, pwritev2.
bool isWriteCall(const std::string& name);

// Calls entered in [from, to).
std::size_t countCalls(const std::vector<TracedCall>& calls, double from, double to,
                       bool writesOnly);

}  // namespace bench
