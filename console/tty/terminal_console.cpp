#include "console/tty/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include "console/tty/poll_timeout.h"
#include "console/tty/terminal_size.h"
#include "console/vt/terminal_requests.h"

namespace console::tty {
namespace {

using Clock = vt::KeyDecoder::Clock;
using vt::startQueries;

// A terminal that answers does so within one round trip, and over ssh on a
// slow link that can take a few hundred milliseconds. A later answer is
// still recognised as one, but comes after the first frame.
constexpr std::chrono::seconds cursorQueryTimeout{1};

}  // namespace

TerminalConsole::TerminalConsole(TerminalSession& session, const TerminalConsoleOptions& options)
    : session_(session),
      options_(options),
      encoder_(options.style),
      decoder_(options.family),
      end_(endBelowDrawing(std::nullopt)) {
    takeSize(terminalSize(options_.outputFd));
}

// A shell prompt printed at the end goes on a row under the last one the
// program draws on (the help screen's prompt line), so that it covers
// nothing the program drew.
int TerminalConsole::lastDrawnRow() const { return options_.minimum.rows; }

vt::EndPosition TerminalConsole::endBelowDrawing(std::optional<Position> start) const {
    return {lastDrawnRow(), endPositionBelow(lastDrawnRow(), start)};
}

void TerminalConsole::takeSize(ScreenSize size) {
    tooSmall_ = !fits(size, options_.minimum);
    inWindow_ = cellsWithin(size);
}

void TerminalConsole::queryStartPosition() {
    for (int report = 0; report < vt::startCursorReports; ++report) decoder_.expectCursorReport();
    if (!send(startQueries)) {
        decoder_.stopExpectingCursorReports();
        return;
    }
    const Clock::time_point giveUp = Clock::now() + cursorQueryTimeout;
    const std::optional<vt::CursorReport> report = awaitCursorReport(giveUp);
    if (!report) return;
    // Where the protocol is known, ESC comes unambiguously from the first
    // frame on. A terminal too slow to close its answers in time keeps the
    // wait on ESC.
    const bool answersClosed = awaitCursorReport(giveUp).has_value();
    if (answersClosed && decoder_.takeKeyboardFlagsReport()) session_.setKeyboardProtocol(owed);
    if (report->row == screenRows) {
        screen_.scrollForStart();
        startPrefix_ = vt::scrollRowsAboveLast;
    }
    end_ = endBelowDrawing(Position{report->row, report->column});
}

// Empty when no answer came by `giveUp`; the decoder still takes one that
// comes later for an answer, not for a key.
std::optional<vt::CursorReport> TerminalConsole::awaitCursorReport(Clock::time_point giveUp) {
    while (!inputEnded_) {
        if (const auto report = decoder_.takeCursorReport()) return report;
        const int timeout = millisecondsUntil(giveUp);
        if (timeout == 0) return std::nullopt;
        pollfd input{options_.inputFd, POLLIN, 0};
        const int ready = ::poll(&input, 1, timeout);
        if (ready < 0 && errno != EINTR) {
            // No answer can be read: CSI 1;2R is Shift+F3 from here on, and
            // the key wait meets the same failure.
            decoder_.stopExpectingCursorReports();
            return std::nullopt;
        }
        if (ready > 0) readInput(input.revents);
    }
    return std::nullopt;
}

KeyText TerminalConsole::pollKey() { return decoder_.takeKey(); }

void TerminalConsole::waitForInput() {
    flush();
    // The start is over once its first frame is out, or the window has no
    // room for it.
    session_.letStopsThrough();
    for (;;) {
        if (outputGone_ || inputEnded_) throw InputClosed{failure_ ? 1 : 0};
        std::array<pollfd, 2> watched{
            {{options_.inputFd, POLLIN, 0}, {session_.wakeFd(), POLLIN, 0}}};
        const auto deadline = decoder_.deadline();
        const int timeout = deadline ? millisecondsUntil(*deadline) : -1;
        const int ready = ::poll(watched.data(), watched.size(), timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail({FailureKind::cannotRead, errno});
            throw InputClosed{1};
        }
        if (watched[1].revents != 0) takeWake();
        if (watched[0].revents != 0) {
            readInput(watched[0].revents);
            return;
        }
        if (ready == 0) {
            decoder_.expire(Clock::now());
            return;
        }
    }
}

// After a stop the shell may have written anywhere, and after a resize the
// terminal may have cut, moved or reflowed what it showed: every cell the
// program drew goes out again, once the terminal is large enough for them.
void TerminalConsole::takeWake() {
    // While the shell holds the terminal, the continue in the foreground that
    // takes it again asks for the repaint.
    if (!session_.takeRepaint() || session_.handedBack()) return;
    takeSize(terminalSize(options_.outputFd));
    if (!tooSmall_) repaint();
}

// Bytes found waiting when the program comes back from its work may have
// come long before: they count as in time, so a sequence split across reads
// still decodes whole after a busy moment. Only a poll() that runs out
// without input decides that a lone ESC is the ESC key.
vt::KeyDecoder::Clock::time_point TerminalConsole::arrivalTime() const {
    const Clock::time_point now = Clock::now();
    const auto deadline = decoder_.deadline();
    return deadline && now >= *deadline ? *deadline - Clock::duration{1} : now;
}

// `revents` is what poll() said of the input just before.
void TerminalConsole::readInput(short revents) {
    std::array<char, 4096> bytes;
    const ssize_t count = ::read(options_.inputFd, bytes.data(), bytes.size());
    if (count > 0) {
        decoder_.feed({bytes.data(), static_cast<std::size_t>(count)}, arrivalTime());
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // A terminal's read does not wait (see the session's raw modes): it
    // finds nothing when the shell took the bytes poll() saw, while a stop
    // held the program between the two, and poll() tells a hang-up apart.
    if (count == 0 && options_.inputIsTerminal && (revents & POLLHUP) == 0) return;
    // The end of the input, a failed read or a terminal that went away: what
    // was typed before it still counts, an ESC waiting for more included. A
    // file or pipe ends cleanly; a terminal has no end of its own, so nothing
    // more to read from one (0 bytes, or EIO) means it hung up.
    if (options_.inputIsTerminal && (count == 0 || errno == EIO)) {
        fail({FailureKind::terminalHungUp});
    } else if (count < 0) {
        fail({FailureKind::cannotRead, errno});
    }
    inputEnded_ = true;
    decoder_.expire(Clock::now() + std::chrono::hours(1));
}

// The next frame: the keyboard flags and the start-up scroll, if still
// owed, then those of `cells` that lie inside the window. The first frame
// hides the cursor, and may scroll: from then on, every way out leaves the
// cursor where the end does.
void TerminalConsole::startFrame(const CellSet& cells) {
    if (!session_.exitPosition()) session_.setExitPosition(end_);
    frame_.clear();
    if (session_.keyboardProtocol() == owed) {
        frame_ += vt::keyboardProtocolPush;
        session_.setKeyboardProtocol(pushed);
    }
    frame_ += startPrefix_;
    startPrefix_.clear();
    encoder_.encode(screen_, cells & inWindow_, frame_);
}

// While the terminal is too small, or the shell's, touched cells wait for
// the repaint that follows its growing back, or its return.
void TerminalConsole::flush() {
    if (tooSmall_ || session_.handedBack() ||
        (screen_.touched().none() && startPrefix_.empty() && session_.keyboardProtocol() != owed)) {
        return;
    }
    startFrame(screen_.takeTouched());
    send(frame_);
}

void TerminalConsole::repaint() {
    encoder_.forget();
    screen_.takeTouched();
    startFrame(screen_.drawn());
    send(frame_);
}

// The terminal the shell holds was put back when it was handed over, and
// one that was never drawn on is left as it was found.
void TerminalConsole::endProcess(int status) {
    endStatus_ = status;
    session_.putOffStops();
    if (session_.handedBack()) return;
    if (tooSmall_) {
        frame_.clear();
        encoder_.forget();
    } else {
        startFrame(screen_.takeTouched());
    }
    if (!session_.exitPosition()) return;
    const bool popsKeyboardFlags = session_.keyboardProtocol() == pushed;
    if (popsKeyboardFlags) frame_ += vt::keyboardProtocolPop;
    encoder_.encodeEnd(*session_.exitPosition(), frame_);
    send(frame_);
    if (popsKeyboardFlags) session_.setKeyboardProtocol(absent);
}

bool TerminalConsole::send(std::string_view bytes) {
    if (!outputGone_ && !session_.write(bytes)) {
        fail({FailureKind::cannotWrite, errno});
        outputGone_ = true;
    }
    return !outputGone_;
}

void TerminalConsole::fail(Failure failure) {
    if (!failure_) failure_ = failure;
}

}  // namespace console::tty
