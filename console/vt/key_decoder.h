// Turns the bytes that a terminal sends into PC keys. Pure: bytes and the
// passing of time go in, KeyTexts come out; no I/O of its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "console/vt/terminal_answers.h"
#include "console/vt/terminal_family.h"

namespace console::vt {

class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;

    // How long a lone ESC, or an unfinished sequence, waits for its next
    // byte.
    static constexpr std::chrono::milliseconds escapeTimeout{30};

    explicit KeyDecoder(TerminalFamily family);

    // Bytes as they were read, at `now`.
    void feed(std::string_view bytes, Clock::time_point now);

    // Bytes read at `now` that were waiting to be read, perhaps since before
    // the deadline, while the program was busy: they count as in time, so a
    // sequence cut across two reads still decodes whole. Only expire(), when
    // a wait for more has run out with nothing read, decides that a lone ESC
    // is the ESC key.
    void feedLate(std::string_view bytes, Clock::time_point now);

    // No byte can come any more: whatever is pending is decided now, an ESC
    // waiting for more included.
    void endOfInput();

    // Time has passed with nothing read: whatever has waited for
    // escapeTimeout is decided (a lone ESC becomes the ESC key).
    void expire(Clock::time_point now);

    // When expire() will next decide something, while bytes are pending.
    std::optional<Clock::time_point> deadline() const;

    // The next key decoded, or empty when there is none.
    KeyText takeKey();

    // A cursor position query has been sent: one more CSI row;column R,
    // however late it comes, is an answer and not a key (Shift+F3 is
    // CSI 1;2R too). Once every query sent has had its answer, such bytes are
    // keys again.
    void expectCursorReport();
    // The queries could not be sent, so no answer will come.
    void stopExpectingCursorReports();
    // The answers taken, oldest first, each once.
    std::optional<CursorReport> takeCursorReport();

    // The answer to the keyboard protocol's query `CSI ? u`: the flags in
    // force, 0 when none are. A terminal answers in order, so one that has
    // the protocol answers before the cursor report of a query sent after
    // it; one that lacks it does not answer at all. Never a key, taken
    // whenever it comes; the latest counts.
    std::optional<int> takeKeyboardFlagsReport();

private:
    // Each returns how many bytes of `input` it used up, or 0 when it must
    // wait for more; with `final` set it never waits.
    std::size_t decodeNext(std::string_view input, bool final);
    std::size_t decodeEscape(std::string_view input, bool final);
    std::size_t decodeSequence(std::string_view input, bool final, bool withAlt);
    std::size_t decodeCharacter(std::string_view input, bool final);

    // Keeps a complete sequence that is an answer from the terminal (the
    // cursor report while one is expected, the keyboard protocol's flags);
    // false when it is none.
    bool keepAnswer(std::string_view sequence);

    // Decodes what it can of pending_ and drops the bytes it used up.
    void decodePending(bool final);

    TerminalFamily family_;
    // The start of a key whose end has not arrived yet.
    std::string pending_;
    // When the last byte came; what waits is decided escapeTimeout later.
    Clock::time_point lastArrival_{};
    // The rest of a sequence too long to keep is being thrown away.
    bool skippingOverlong_ = false;
    std::deque<KeyText> keys_;
    // Cursor reports still to come as answers, and those taken but not yet
    // collected: together never more than the queries sent.
    int reportsOwed_ = 0;
    std::deque<CursorReport> reports_;
    std::optional<int> keyboardFlags_;
};

}  // namespace console::vt
