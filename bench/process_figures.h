// What Linux's /proc tells about a running process: the processor time it
// has used, how often it was switched out, and its peak memory.
#pragma once

#include <sys/types.h>

#include <optional>

namespace bench {

struct ProcessFigures {
    // utime + stime from /proc/PID/stat, in clock ticks turned into ms.
    double cpuMilliseconds = 0;
    // Time on the processor from /proc/PID/schedstat, to the nanosecond;
    // empty when the kernel keeps no scheduler statistics.
    std::optional<double> runMicroseconds;
    // voluntary_ctxt_switches + nonvoluntary_ctxt_switches.
    long contextSwitches = 0;
    // VmHWM: the largest resident set so far.
    long peakKibibytes = 0;
};

// Empty when the process is gone or /proc cannot be read.
std::optional<ProcessFigures> readProcessFigures(pid_t pid);

}  // namespace bench
