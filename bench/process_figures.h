// What Linux's /proc tells about a running process: the processor time it
// has used, how often it was switched out, its page faults and its peak
// memory.
#pragma once

#include <sys/types.h>

#include <optional>

namespace bench {

struct ProcessFigures {
    // Time on the processor: from /proc/PID/schedstat to the nanosecond, or,
    // where the kernel keeps no scheduler statistics, utime + stime from
    // /proc/PID/stat in clock ticks.
    double cpuMicroseconds = 0;
    // voluntary_ctxt_switches + nonvoluntary_ctxt_switches.
    long contextSwitches = 0;
    // Faults served without reading from disk (minflt): each one maps a page
    // or a block of pages, so they count what the start touches.
    long minorFaults = 0;
    // VmHWM: the largest resident set so far, as far as the kernel saw it:
    // it is taken from approximate per-CPU counters at an unmap, so a
    // resident set that rose and fell between two reads may not show.
    long peakKibibytes = 0;
    // VmRSS: the resident set now.
    long residentKibibytes = 0;
};

// Empty when the process is gone or /proc cannot be read.
std::optional<ProcessFigures> readProcessFigures(pid_t pid);

}  // namespace bench
