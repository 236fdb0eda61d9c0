#include "bench/pty_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

#include "console/milliseconds_until.h"
#include "console/tty/write_all.h"

namespace bench {
namespace {

using console::millisecondsUntil;
using console::tty::writeAll;

constexpr std::string_view cursorQuery = "\x1b[6n";
constexpr std::string_view cursorAtHome = "\x1b[1;1R";

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment) {
    // Built before the fork: the child only execs.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    winsize window{};
    window.ws_row = 25;
    window.ws_col = 80;
    startedAt_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &window);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
}

PtyProgram::~PtyProgram() {
    finish();
    if (master_ >= 0) ::close(master_);
}

void PtyProgram::type(std::string_view bytes) { writeAll(master_, bytes); }

Burst PtyProgram::takeBurst(std::chrono::milliseconds firstByteLimit,
                            std::chrono::milliseconds quiet) {
    return take(Clock::now() + firstByteLimit, quiet);
}

Burst PtyProgram::takeFor(std::chrono::milliseconds duration) {
    return take(Clock::now() + duration, std::nullopt);
}

std::optional<Clock::time_point> PtyProgram::waitForHangup(std::chrono::milliseconds limit) {
    take(Clock::now() + limit, std::nullopt);
    return hungUpAt_;
}

Burst PtyProgram::take(Clock::time_point deadline, std::optional<std::chrono::milliseconds> quiet) {
    Burst burst;
    while (!hungUpAt_) {
        const int timeout = millisecondsUntil(deadline);
        if (timeout == 0) break;
        pollfd terminal{master_, POLLIN, 0};
        const int ready = ::poll(&terminal, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready > 0) {
            readOnce(burst);
            if (quiet) deadline = Clock::now() + *quiet;
        }
    }
    burst.hungUp = hungUpAt_.has_value();
    return burst;
}

void PtyProgram::finish() {
    if (reaped_ || pid_ <= 0) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    reaped_ = true;
}

void PtyProgram::readOnce(Burst& burst) {
    std::array<char, 16384> bytes;
    const ssize_t count = ::read(master_, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) {
        // EIO: the last holder of the other side has closed it.
        hungUpAt_ = Clock::now();
        return;
    }
    burst.bytes += static_cast<std::size_t>(count);
    burst.lastByteAt = Clock::now();
    answerQueries({bytes.data(), static_cast<std::size_t>(count)});
}

void PtyProgram::answerQueries(std::string_view bytes) {
    std::string seen = tail_;
    seen.append(bytes);
    for (std::size_t at = seen.find(cursorQuery); at != std::string::npos;
         at = seen.find(cursorQuery, at + cursorQuery.size())) {
        writeAll(master_, cursorAtHome);
    }
    // Kept: just too little of the end to hold a whole query, so none is
    // answered twice.
    const std::size_t keep = std::min(seen.size(), cursorQuery.size() - 1);
    tail_ = seen.substr(seen.size() - keep);
}

}  // namespace bench
