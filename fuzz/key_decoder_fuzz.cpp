// Feeds KeyDecoder arbitrary bytes, cut into reads at arbitrary moments, and
// traps on the first broken promise:
// - a key never appears from nothing: no more keys than bytes, and once the
//   input has ended and every deadline passed, nothing is left waiting;
// - how the bytes were cut into reads does not matter when they arrive
//   together;
// - time matters only where a deadline passes: a run with pauses gives the
//   keys of the same bytes decided, whole, at every read that came late;
// - what the decoder holds stays within a bound set by the longest read,
//   however long the input runs.
//
// The input: byte 0 chooses the terminal family and options, byte 1 a long
// run of garbage added to the body, bytes 2 to 9 are read plans, each a read
// length and the pause before that read, used in turn; the body is
// everything after them.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

using console::CursorReport;
using console::KeyDecoder;
using console::KeyText;
using console::TerminalFamily;
using Clock = KeyDecoder::Clock;
using namespace std::chrono_literals;

const Clock::time_point start = Clock::time_point{} + 1h;
constexpr auto longAfter = 1h;

constexpr std::size_t headerSize = 10;
constexpr std::size_t planCount = 8;

// Reads of one byte up to a full read buffer of the terminal console, with
// the sizes around the decoder's longest sequence.
constexpr std::array<std::size_t, 16> readLengths = {
    0, 1, 1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 32, 33, 256, 4096,
};

// Pauses before a read: at once, well inside the ESC time-out, at its edge
// and past it.
constexpr std::array<Clock::duration, 16> pauses = {
    0us, 0us, 0us, 1ms, 5ms, 15ms, 29999us, 30ms, 30001us, 45ms, 59999us, 60ms, 100ms, 1s, 1min,
    1h,
};

// What the decoder may fairly hold after a read of n bytes: its byte buffer
// at up to twice the longest read, as strings grow by doubling, and the index
// of its key queue, which grows with the keys of one read; plus a few blocks.
// Anything that grows with the whole input soon outgrows this.
constexpr std::size_t bytesHeldPerReadByte = 4;
constexpr std::size_t fixedAllowance = 2048;

void require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "key decoder broke a promise: %s\n", promise);
    __builtin_trap();
}

struct Plan {
    std::size_t length;
    Clock::duration pause;
};

struct FuzzInput {
    TerminalFamily family;
    bool expectingReport;
    // Whether the console's own wait decides what is due before the late
    // read arrives, as its poll() times out at the deadline.
    bool expiresAtDeadline;
    std::array<Plan, planCount> plans;
    std::string body;
};

// Byte 1: the low six bits give the length of the run in steps of 128
// bytes, the high two what repeats in it: the whole body, its last byte, its
// second half or its last four bytes. Repeating only a tail lets one
// sequence run on and on (ESC [ and then nothing but parameter bytes).
void appendGarbageRun(std::string& body, std::uint8_t choice) {
    constexpr std::size_t runStep = 128;
    const std::size_t runLength = std::size_t{choice & 0x3fu} * runStep;
    if (body.empty() || runLength == 0) return;
    const std::array<std::size_t, 4> tailLengths = {body.size(), 1, (body.size() + 1) / 2,
                                                    std::min<std::size_t>(4, body.size())};
    const std::string tail = body.substr(body.size() - tailLengths[choice >> 6]);
    body.reserve(body.size() + runLength + tail.size());
    for (std::size_t added = 0; added < runLength; added += tail.size()) body.append(tail);
}

std::optional<FuzzInput> parse(const std::uint8_t* data, std::size_t size) {
    if (size < headerSize) return std::nullopt;
    FuzzInput input;
    constexpr std::array families = {TerminalFamily::xterm, TerminalFamily::rxvt,
                                     TerminalFamily::linuxConsole};
    input.family = families[(data[0] & 0x03) % families.size()];
    input.expectingReport = (data[0] & 0x04) != 0;
    input.expiresAtDeadline = (data[0] & 0x08) != 0;
    for (std::size_t i = 0; i < planCount; ++i) {
        const std::uint8_t plan = data[2 + i];
        input.plans[i] = {readLengths[plan & 0x0f], pauses[plan >> 4]};
    }
    // Reads of nothing only let time pass; at least one read must take bytes.
    if (std::all_of(input.plans.begin(), input.plans.end(),
                    [](const Plan& plan) { return plan.length == 0; })) {
        input.plans[0].length = 1;
    }
    input.body.assign(reinterpret_cast<const char*>(data + headerSize), size - headerSize);
    appendGarbageRun(input.body, data[1]);
    return input;
}

bool isWellFormed(const KeyText& key) {
    return (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
}

// The keys and the cursor report of one run, plus the checks every run owes.
class Run {
public:
    Run(const FuzzInput& input, std::size_t byteCount) : decoder_(input.family) {
        if (input.expectingReport) decoder_.expectCursorReport();
        // Reserved up front, so that the harness allocates nothing while the
        // decoder's memory is being measured.
        keys_.reserve(byteCount);
        baseline_ = __sanitizer_get_current_allocated_bytes();
    }

    KeyDecoder& decoder() { return decoder_; }

    void feed(std::string_view bytes, Clock::time_point now) {
        decoder_.feed(bytes, now);
        bytesFed_ += bytes.size();
        largestRead_ = std::max(largestRead_, bytes.size());
        takeKeys();
        if (const auto due = decoder_.deadline()) {
            require(*due > now && *due <= now + KeyDecoder::escapeTimeout,
                    "a deadline lies within the ESC time-out after a read");
        }
        const std::size_t held = __sanitizer_get_current_allocated_bytes() - baseline_;
        require(held <= bytesHeldPerReadByte * largestRead_ + fixedAllowance,
                "memory stays within a bound set by the longest read");
    }

    void expire(Clock::time_point now) {
        decoder_.expire(now);
        takeKeys();
    }

    // The input has ended: everything is decided at last.
    void finish(Clock::time_point now) {
        expire(now + longAfter);
        require(!decoder_.deadline(), "nothing waits once every deadline has passed");
        require(decoder_.takeKey().empty(), "no key appears after the last one was taken");
    }

    const std::vector<KeyText>& keys() const { return keys_; }
    const std::optional<CursorReport>& report() const { return report_; }

private:
    void takeKeys() {
        for (KeyText key = decoder_.takeKey(); !key.empty(); key = decoder_.takeKey()) {
            require(keys_.size() < bytesFed_, "no more keys than bytes");
            require(isWellFormed(key), "a key is one character or NUL and a scan code");
            keys_.push_back(std::move(key));
        }
        if (const auto report = decoder_.takeCursorReport()) {
            require(!report_, "at most one cursor report per query");
            report_ = report;
        }
    }

    KeyDecoder decoder_;
    std::vector<KeyText> keys_;
    std::optional<CursorReport> report_;
    std::size_t bytesFed_ = 0;
    std::size_t largestRead_ = 0;
    std::size_t baseline_ = 0;
};

bool sameReport(const std::optional<CursorReport>& a, const std::optional<CursorReport>& b) {
    if (!a || !b) return !a && !b;
    return a->row == b->row && a->column == b->column;
}

void requireSameOutcome(const Run& run, const Run& expected, const char* promise) {
    require(run.keys() == expected.keys(), promise);
    require(sameReport(run.report(), expected.report()), promise);
}

// The reads the plans cut `body` into, in order, each with its arrival time.
template <typename OnRead>
void forEachRead(const FuzzInput& input, OnRead onRead) {
    std::string_view rest = input.body;
    Clock::time_point now = start;
    for (std::size_t i = 0; !rest.empty(); i = (i + 1) % planCount) {
        const Plan& plan = input.plans[i];
        const std::string_view read = rest.substr(0, plan.length);
        rest.remove_prefix(read.size());
        now += plan.pause;
        onRead(read, now);
    }
}

void checkSplitsDoNotMatter(const FuzzInput& input, const Run& whole) {
    Run split(input, input.body.size());
    forEachRead(input, [&](std::string_view read, Clock::time_point) { split.feed(read, start); });
    split.finish(start);
    requireSameOutcome(split, whole, "reads that arrive together decode as one read");
}

void checkTimeMattersOnlyAtDeadlines(const FuzzInput& input) {
    // Where the bytes fed so far were decided because a deadline passed. A
    // deadline needs bytes read since the last one, so there are no more of
    // these than bytes.
    std::vector<std::size_t> decidedAt;
    decidedAt.reserve(input.body.size() + 1);
    Run timed(input, input.body.size());
    std::size_t bytesFed = 0;
    Clock::time_point last = start;
    forEachRead(input, [&](std::string_view read, Clock::time_point now) {
        if (const auto due = timed.decoder().deadline(); due && now >= *due) {
            decidedAt.push_back(bytesFed);
            if (input.expiresAtDeadline) timed.expire(*due);
        }
        timed.feed(read, now);
        bytesFed += read.size();
        last = now;
    });
    timed.finish(last);

    // The same bytes in pieces cut where the deadlines passed, each piece
    // arriving whole and decided long before the next.
    Run pieces(input, input.body.size());
    const std::string_view body = input.body;
    std::size_t from = 0;
    Clock::time_point now = start;
    decidedAt.push_back(body.size());
    for (const std::size_t to : decidedAt) {
        pieces.feed(body.substr(from, to - from), now);
        pieces.expire(now + longAfter);
        now += 2 * longAfter;
        from = to;
    }
    pieces.finish(now);
    requireSameOutcome(timed, pieces, "a late read only decides what waited before it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<FuzzInput> input = parse(data, size);
    if (!input) return -1;

    Run whole(*input, input->body.size());
    whole.feed(input->body, start);
    whole.finish(start);

    checkSplitsDoNotMatter(*input, whole);
    checkTimeMattersOnlyAtDeadlines(*input);
    return 0;
}
