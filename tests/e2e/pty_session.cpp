#include "tests/e2e/pty_session.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "console/milliseconds_until.h"
#include "console/tty/write_all.h"

namespace e2e {
namespace {

using console::millisecondsUntil;
using console::tty::writeAll;

using Clock = std::chrono::steady_clock;

// After the program's end, what it wrote last may still be on its way
// through the terminal; it has all arrived once the terminal stays quiet
// this long.
constexpr std::chrono::milliseconds quietAfterEnd{30};

// The keyboard protocol's query, and the answer of a terminal that has the
// protocol and no flags set.
constexpr std::string_view keyboardFlagsQuery = "\x1b[?u";
constexpr std::string_view keyboardFlagsAnswer = "\x1b[?0u";

// The job of a launch. In a sanitizer build the crash signals stay with the
// program's own handlers, which are what the tests look at.
pty::JobLaunch jobOf(const Launch& launch) {
    pty::JobLaunch job = launch;
    job.environment.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
    return job;
}

}  // namespace

PtySession::PtySession(VtermScreen& screen, std::string binary, const Launch& launch)
    : PtyJob(std::move(binary), jobOf(launch)),
      screen_(screen),
      answersQueries_(launch.answersQueries && launch.realTerminal < 0),
      answersKeyboardFlagsQuery_(launch.answersKeyboardFlagsQuery),
      keyboardFlagsQueryMovesCursorHome_(launch.keyboardFlagsQueryMovesCursorHome),
      answerDelay_(launch.answerDelay),
      realTerminal_(launch.realTerminal) {}

void PtySession::resize(int rows, int columns) {
    screen_.resize(rows, columns);
    resizeTerminal(rows, columns);
}

bool PtySession::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (ended()) {
            // Nothing new can come but the rest of what was written.
            pollfd output{terminal(), POLLIN, 0};
            while (::poll(&output, 1, quietAfterEnd.count()) > 0) readTerminal();
            return done();
        }
        passDueAnswers();
        int timeout = millisecondsUntil(deadline);
        if (timeout == 0) return false;
        if (!delayedAnswers_.empty()) timeout = std::min(timeout, millisecondsUntil(answersDue_));
        // Without a real terminal, its descriptor of -1 is one poll() skips.
        std::array<pollfd, 3> watched{
            {{terminal(), POLLIN, 0}, {events(), POLLIN, 0}, {realTerminal_, POLLIN, 0}}};
        const int ready = ::poll(watched.data(), watched.size(), timeout);
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
        if (ready <= 0) continue;
        if (watched[0].revents & POLLIN) readTerminal();
        if (watched[1].revents != 0) readEvent();
        if (watched[2].revents != 0) readRealTerminal();
    }
}

std::optional<int> PtySession::waitForEnd(std::chrono::milliseconds limit) {
    pumpUntil([] { return false; }, limit);
    return waitStatus();
}

std::optional<int> PtySession::waitForEndWithoutReading(std::chrono::milliseconds limit) {
    waitForEventsUntil([&] { return ended(); }, limit);
    return waitStatus();
}

bool PtySession::waitForStopWithoutReading(std::chrono::milliseconds limit) {
    return waitForEventsUntil([&] { return stopped(); }, limit);
}

std::size_t PtySession::shellPrints(std::string_view bytes) {
    const std::size_t from = transcript_.size();
    shellWrites(bytes);
    std::size_t at = std::string::npos;
    const bool arrived = pumpUntil([&] {
        at = transcript_.find(bytes, from);
        return at != std::string::npos;
    });
    if (!arrived) throw std::runtime_error("the shell's output never arrived");
    return at + bytes.size();
}

// The screen takes the bytes up to the end of each keyboard flags query,
// which may have begun in an earlier read, before the terminal acts on the
// query: the answers go back in the order of the queries.
void PtySession::readTerminal() {
    char bytes[4096];
    const ssize_t count = ::read(terminal(), bytes, sizeof bytes);
    if (count <= 0) return;
    const std::string_view read{bytes, static_cast<std::size_t>(count)};
    const std::size_t readStart = transcript_.size();
    transcript_ += read;
    if (realTerminal_ >= 0) writeAll(realTerminal_, read);
    std::string answers;
    std::size_t fed = 0;
    if (answersKeyboardFlagsQuery_ || keyboardFlagsQueryMovesCursorHome_) {
        const std::size_t overlap = std::min(readStart, keyboardFlagsQuery.size() - 1);
        for (std::size_t query = transcript_.find(keyboardFlagsQuery, readStart - overlap);
             query != std::string::npos; query = transcript_.find(keyboardFlagsQuery, query + 1)) {
            const std::size_t end = query + keyboardFlagsQuery.size() - readStart;
            screen_.feed(read.substr(fed, end - fed));
            fed = end;
            answers += screen_.takeAnswers();
            if (answersKeyboardFlagsQuery_) answers += keyboardFlagsAnswer;
            if (keyboardFlagsQueryMovesCursorHome_) screen_.feed("\x1b[H");
        }
    }
    screen_.feed(read.substr(fed));
    answers += screen_.takeAnswers();
    passAnswers(answers);
}

void PtySession::readRealTerminal() {
    char bytes[4096];
    const ssize_t count = ::read(realTerminal_, bytes, sizeof bytes);
    if (count <= 0) throw std::runtime_error("the real terminal is gone");
    relayedInput_.append(bytes, static_cast<std::size_t>(count));
    type({bytes, static_cast<std::size_t>(count)});
}

void PtySession::passAnswers(const std::string& answers) {
    if (!answersQueries_ || answers.empty()) return;
    if (delayedAnswers_.empty()) answersDue_ = Clock::now() + answerDelay_;
    delayedAnswers_ += answers;
    passDueAnswers();
}

void PtySession::passDueAnswers() {
    if (delayedAnswers_.empty() || Clock::now() < answersDue_) return;
    type(delayedAnswers_);
    delayedAnswers_.clear();
}

}  // namespace e2e
