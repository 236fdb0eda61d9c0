/*
 * Runs a program on a pseudo-terminal and collects its output through one poll loop, take, which
 * takeBurst, takeFor and waitForEnd call with different deadlines. Output goes through readOnce,
 * which counts and times it and hands it to answerQueries, so the program gets its cursor reports
 * only while one of these waits is running. Once endedAt_ is set, later waits return at once with
 * an empty burst marked as ended.
 */
#include "bench/pty_program.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "console/milliseconds_until.h"

namespace bench {
namespace {

using console::millisecondsUntil;

constexpr std::string_view cursorQuery = "\x1b[6n";
constexpr std::string_view cursorAtHome = "\x1b[1;1R";

// The program's path goes to the job separately, so the arguments start at argv[1]; argv must hold
// at least the path.
pty::JobLaunch launchOf(const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment) {
    pty::JobLaunch launch;
    launch.environment = environment;
    launch.arguments.assign(argv.begin() + 1, argv.end());
    return launch;
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment)
    : startedAt_(Clock::now()), job_(argv.front(), launchOf(argv, environment)) {}

Burst PtyProgram::takeBurst(std::chrono::milliseconds firstByteLimit,
                            std::chrono::milliseconds quiet) {
    return take(Clock::now() + firstByteLimit, quiet);
}

Burst PtyProgram::takeFor(std::chrono::milliseconds duration) {
    return take(Clock::now() + duration, std::nullopt);
}

std::optional<Clock::time_point> PtyProgram::waitForEnd(std::chrono::milliseconds limit) {
    take(Clock::now() + limit, std::nullopt);
    return endedAt_;
}

Burst PtyProgram::take(Clock::time_point deadline, std::optional<std::chrono::milliseconds> quiet) {
    Burst burst;
    while (!endedAt_) {
        const int timeout = millisecondsUntil(deadline);
        if (timeout == 0) break;
        std::array<pollfd, 2> watched{{{job_.terminal(), POLLIN, 0}, {job_.events(), POLLIN, 0}}};
        const int ready = ::poll(watched.data(), watched.size(), timeout);
        // The time-out is worked out again from the deadline, so a signal does not lengthen the
        // wait.
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (watched[0].revents & POLLIN) {
            readOnce(burst);
            // From the first output on, the quiet time replaces the first limit: with limits of
            // 1000 and 50 ms, output at 200 ms moves the deadline to 250. Without quiet the
            // deadline stays fixed.
            if (quiet) deadline = Clock::now() + *quiet;
        }
        // Checked after the terminal, so output that is ready in the same round is read before the
        // end stops the loop. An event that is not the job's end just lets the loop go on.
        if (watched[1].revents != 0) {
            job_.readEvent();
            if (job_.ended()) endedAt_ = Clock::now();
        }
    }
    burst.ended = endedAt_.has_value();
    return burst;
}

void PtyProgram::readOnce(Burst& burst) {
    std::array<char, 16384> bytes;
    const ssize_t count = ::read(job_.terminal(), bytes.data(), bytes.size());
    if (count <= 0) return;
    burst.bytes += static_cast<std::size_t>(count);
    burst.lastByteAt = Clock::now();
    answerQueries({bytes.data(), static_cast<std::size_t>(count)});
}

void PtyProgram::answerQueries(std::string_view bytes) {
    // If one read ends in ESC "[6", those three bytes wait in tail_, and an "n" at the start of
    // the next read completes the query.
    std::string seen = tail_;
    seen.append(bytes);
    for (std::size_t at = seen.find(cursorQuery); at != std::string::npos;
         at = seen.find(cursorQuery, at + cursorQuery.size())) {
        job_.type(cursorAtHome);
    }
    // Kept: just too little of the end to hold a whole query, so none is
    // answered twice.
    const std::size_t keep = std::min(seen.size(), cursorQuery.size() - 1);
    tail_ = seen.substr(seen.size() - keep);
}

}  // namespace bench
