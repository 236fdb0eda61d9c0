// A program on a pseudo-terminal of its own, started as a shell starts a job
// (the tests' pty::PtyJob), and driven from the other side the way a
// terminal and its user would drive it: keys go in, and what the program
// writes comes back in bursts, each with the time its last byte arrived.
// The terminal answers a cursor position query (CSI 6n) with row 1,
// column 1, and only when the program sends one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/pty/pty_job.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// What the program wrote between two moments of quiet.
struct Burst {
    std::size_t bytes = 0;
    // Empty when nothing arrived at all.
    std::optional<Clock::time_point> lastByteAt;
    // The program has ended.
    bool ended = false;
};

class PtyProgram {
public:
    // Starts argv[0] (a path) with exactly `environment`, as the one job in
    // the foreground of an 80x25 pseudo-terminal.
    PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

    pid_t pid() const { return job_.pid(); }
    // Taken just before the job's start.
    Clock::time_point startedAt() const { return startedAt_; }

    void type(std::string_view bytes) { job_.type(bytes); }

    // Waits up to `firstByteLimit` for output, then takes it until none has
    // come for `quiet`.
    Burst takeBurst(std::chrono::milliseconds firstByteLimit, std::chrono::milliseconds quiet);

    // Takes whatever comes during `duration`.
    Burst takeFor(std::chrono::milliseconds duration);

    // Takes output until the program has ended; the moment the launcher
    // saw it end, or empty when it still ran at `limit`.
    std::optional<Clock::time_point> waitForEnd(std::chrono::milliseconds limit);

private:
    // Reads until `deadline`, or, given `quiet`, until that long has passed
    // without output since the last read; stops early at the end.
    Burst take(Clock::time_point deadline, std::optional<std::chrono::milliseconds> quiet);
    void readOnce(Burst& burst);
    void answerQueries(std::string_view bytes);

    Clock::time_point startedAt_;
    pty::PtyJob job_;
    // The last bytes of the previous read: a query may be split across reads.
    std::string tail_;
    std::optional<Clock::time_point> endedAt_;
};

}  // namespace bench
