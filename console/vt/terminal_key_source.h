// A terminal's keys as a console's key source: its bytes, read by the
// platform, decoded by the KeyDecoder. The same over a Unix descriptor and
// a Windows pipe or file.
#pragma once

#include <optional>
#include <string_view>

#include "console/failure.h"
#include "console/key_source.h"
#include "console/vt/key_decoder.h"

namespace console::vt {

// Where a terminal's bytes come from, as the platform reads them.
class ByteInput {
public:
    using Clock = KeyDecoder::Clock;

    struct Arrival {
        enum class Kind { bytes, timedOut, repaint, ended };
        Kind kind;
        // What came; at the end, whatever came with it. Valid until the
        // next call.
        std::string_view bytes{};
        // At the end: why, when the input did not end as a file or pipe
        // does.
        std::optional<Failure> failure{};
    };

    virtual ~ByteInput() = default;

    // Blocks until bytes come, `until` passes (never, when empty), or, where
    // `repaints` allows it, the window asks for every cell again.
    virtual Arrival next(std::optional<Clock::time_point> until, bool repaints) = 0;
};

class TerminalKeySource final : public KeySource {
public:
    using Clock = KeyDecoder::Clock;

    TerminalKeySource(ByteInput& input, TerminalFamily family);

    KeyText takeKey() override { return decoder_.takeKey(); }
    // A wait that runs out with nothing read decides a lone ESC; bytes read
    // after a busy moment count as in time.
    Wake wait() override;
    std::optional<Failure> failure() const override { return failure_; }

    // The decoder, for the answers to the start-up queries.
    KeyDecoder& decoder() { return decoder_; }
    // Reads until a cursor report has come, `giveUp` has passed or the input
    // has ended; keys typed meanwhile are kept.
    std::optional<CursorReport> awaitCursorReport(Clock::time_point giveUp);

private:
    void take(const ByteInput::Arrival& end);

    ByteInput& input_;
    KeyDecoder decoder_;
    bool ended_ = false;
    std::optional<Failure> failure_;
};

}  // namespace console::vt
