/*
 * Moves arrivals from the byte input into the key decoder. The main wait and the start-up wait for
 * a cursor report both feed that decoder, so keys read during start-up stay there for takeKey().
 * Both hand the end of input to take(), which records it once.
 */
#include "console/vt/terminal_key_source.h"

namespace console::vt {

using Kind = ByteInput::Arrival::Kind;

TerminalKeySource::TerminalKeySource(ByteInput& input, TerminalFamily family)
    : input_(input), decoder_(family) {}

Wake TerminalKeySource::wait() {
    const ByteInput::Arrival arrival = input_.next(decoder_.deadline(), true);
    switch (arrival.kind) {
    case Kind::bytes:
        decoder_.feedLate(arrival.bytes, Clock::now());
        return Wake::input;
    case Kind::timedOut:
        decoder_.expire(Clock::now());
        // Running out of time may itself have decided a key, so this counts as input.
        return Wake::input;
    case Kind::repaint:
        return Wake::repaint;
    case Kind::ended:
        break;
    }
    take(arrival);
    return Wake::inputEnded;
}

std::optional<CursorReport> TerminalKeySource::awaitCursorReport(Clock::time_point giveUp) {
    while (!ended_) {
        // Looked for before the clock, so a report from the last read counts even once `giveUp`
        // has passed.
        if (std::optional<CursorReport> report = decoder_.takeCursorReport()) return report;
        if (Clock::now() >= giveUp) return std::nullopt;
        const ByteInput::Arrival arrival = input_.next(giveUp, false);
        if (arrival.kind == Kind::timedOut) return std::nullopt;
        if (arrival.kind == Kind::bytes) decoder_.feedLate(arrival.bytes, Clock::now());
        if (arrival.kind == Kind::ended) take(arrival);
    }
    return std::nullopt;
}

// What was typed before the end still counts, an ESC waiting for more
// included.
void TerminalKeySource::take(const ByteInput::Arrival& end) {
    if (!end.bytes.empty()) decoder_.feedLate(end.bytes, Clock::now());
    decoder_.endOfInput();
    ended_ = true;
    failure_ = end.failure;
}

}  // namespace console::vt
