#include "console/vt/start_position.h"

#include <chrono>

#include "console/vt/terminal_requests.h"

namespace console::vt {
namespace {

// A terminal that answers does so within one round trip, and over ssh on a
// slow link that can take a few hundred milliseconds. A later answer is
// still recognised as one, but comes after the first frame.
constexpr std::chrono::seconds answerTimeout{1};

}  // namespace

std::optional<Position> askStartPosition(TerminalKeySource& keys, TerminalFrameSink& frames) {
    KeyDecoder& decoder = keys.decoder();
    for (int report = 0; report < startCursorReports; ++report) decoder.expectCursorReport();
    if (!frames.write(startQueries)) {
        decoder.stopExpectingCursorReports();
        return std::nullopt;
    }
    const auto giveUp = TerminalKeySource::Clock::now() + answerTimeout;
    const std::optional<CursorReport> report = keys.awaitCursorReport(giveUp);
    if (!report) return std::nullopt;
    // Where the protocol is known, ESC comes unambiguously from the first
    // frame on. A terminal too slow to close its answers in time keeps the
    // wait on ESC.
    const bool answersClosed = keys.awaitCursorReport(giveUp).has_value();
    if (answersClosed && decoder.takeKeyboardFlagsReport()) frames.oweKeyboardFlags();
    return Position{report->row, report->column};
}

}  // namespace console::vt
