// A program on a pseudo-terminal of its own, driven from the other side the
// way a terminal and its user would drive it: keys go in, and what the
// program writes comes back in bursts, each with the time its last byte
// arrived. The terminal answers a cursor position query (CSI 6n) with
// row 1, column 1, and only when the program sends one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// What the program wrote between two moments of quiet.
struct Burst {
    std::size_t bytes = 0;
    // Empty when nothing arrived at all.
    std::optional<Clock::time_point> lastByteAt;
    // The terminal hung up: every process holding it has ended.
    bool hungUp = false;
};

class PtyProgram {
public:
    // Starts argv[0] (a path) with exactly `environment`, as the leader of a
    // new session whose controlling terminal is an 80x25 pseudo-terminal.
    PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Taken just before the fork.
    Clock::time_point startedAt() const { return startedAt_; }

    void type(std::string_view bytes);

    // Waits up to `firstByteLimit` for output, then takes it until none has
    // come for `quiet`.
    Burst takeBurst(std::chrono::milliseconds firstByteLimit, std::chrono::milliseconds quiet);

    // Takes whatever comes during `duration`.
    Burst takeFor(std::chrono::milliseconds duration);

    // Takes output until the terminal hangs up; the moment it did, or empty
    // when it still had not at `limit`.
    std::optional<Clock::time_point> waitForHangup(std::chrono::milliseconds limit);

private:
    // Ends the program if it still runs and collects its wait status.
    void finish();
    // Reads until `deadline`, or, given `quiet`, until that long has passed
    // without output since the last read; stops early at the hang-up.
    Burst take(Clock::time_point deadline, std::optional<std::chrono::milliseconds> quiet);
    // One read, or the hang-up.
    void readOnce(Burst& burst);
    void answerQueries(std::string_view bytes);

    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point startedAt_;
    // The last bytes of the previous read: a query may be split across reads.
    std::string tail_;
    std::optional<Clock::time_point> hungUpAt_;
    bool reaped_ = false;
};

}  // namespace bench
