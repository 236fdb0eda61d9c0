// Feeds KeyDecoder arbitrary bytes, cut into reads at arbitrary moments, and
// traps on the first broken promise:
// - a key never appears from nothing: no more keys than bytes, no more ESC
//   keys than ESC bytes (text is never ESC), and once the input has ended
//   and every deadline passed, nothing is left waiting;
// - how the bytes were cut into reads does not matter when they arrive
//   together, nor when each byte comes within the ESC time-out of the one
//   before, even when the console wakes in between (an early wake-up
//   decides nothing);
// - time matters only where a deadline passes: a run with pauses gives the
//   keys of the same bytes decided, whole, at every read that came late, and
//   after a read that leaves bytes waiting the deadline is a time-out away;
// - the terminal's answers are never keys: the answers to the start-up
//   queries (a cursor report, maybe a keyboard flags answer, and a second
//   cursor report) put anywhere the decoder waits for nothing, however late
//   after the queries and with or without an ESC typed just before them, are
//   taken as answers, in order, the ESC stays a key and the keys around them
//   are those of the bytes around them; at most one cursor report per
//   query, and none when the queries could not be sent;
// - what the decoder holds stays within a bound set by the longest read,
//   however long the input runs.
//
// The input: byte 0 chooses the terminal family and options, byte 1 a long
// run of garbage added to the body, bytes 2 to 9 are read plans, each a read
// length and the pause before that read, used in turn, bytes 10 to 15 the
// answers to put in; the body is everything after them.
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

#include "console/vt/key_decoder.h"

namespace {

using console::KeyText;
using console::vt::CursorReport;
using console::vt::KeyDecoder;
using console::vt::TerminalFamily;
using Clock = KeyDecoder::Clock;
using namespace std::chrono_literals;

const Clock::time_point start = Clock::time_point{} + 1h;
constexpr auto longAfter = 1h;

constexpr std::size_t headerSize = 16;
constexpr std::size_t planCount = 8;

// Reads of one byte up to a full read buffer of the terminal console, with
// the sizes around the decoder's longest sequence.
constexpr std::array<std::size_t, 16> readLengths = {
    0, 1, 1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 32, 33, 256, 4096,
};

// Pauses before a read: at once, well inside the ESC time-out, at its edge
// and past it.
constexpr std::array<Clock::duration, 16> pauses = {
    0us, 0us, 0us, 1ms, 5ms, 15ms, 29999us, 30ms, 30001us, 45ms, 59999us, 60ms, 100ms, 1s, 1min, 1h,
};

// The pause between an ESC typed and the terminal's answer behind it.
constexpr std::array<Clock::duration, 4> answerGaps = {0us, 1ms, 15ms, 29999us};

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

// The terminal's answers to its start-up queries, put into the body.
struct Answers {
    // Where, as a fraction of 256 of the body.
    std::uint8_t position;
    CursorReport report;
    // The keyboard protocol's answer, sent between the two cursor reports.
    std::optional<int> flags;
    // The second cursor report, which closes the answers; a terminal whose
    // keyboard protocol query moved the cursor gives another position.
    CursorReport closingReport;
    bool escapeBefore;
    Clock::duration gapAfterEscape;
};

struct FuzzInput {
    TerminalFamily family;
    bool expectingReport;
    // Whether the console's own wait decides what is due before the late
    // read arrives, as its poll() times out at the deadline.
    bool expiresAtDeadline;
    // Whether the console wakes, before any deadline, between the bytes of
    // a trickle.
    bool expiresBetweenBytes;
    std::array<Plan, planCount> plans;
    Answers answers;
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

// Bytes 10 to 15: the position, the row, the column, the options (bit 0 a
// flags answer, bit 1 an ESC before, bits 2 and 3 the gap after that ESC,
// bits 4 to 7 the flags), and the closing report's row and column.
Answers parseAnswers(const std::uint8_t* data) {
    const std::uint8_t options = data[3];
    Answers answers{data[0],
                    CursorReport{data[1], data[2]},
                    std::nullopt,
                    CursorReport{data[4], data[5]},
                    (options & 0x02) != 0,
                    answerGaps[(options >> 2) & 0x03]};
    if ((options & 0x01) != 0) answers.flags = options >> 4;
    return answers;
}

std::optional<FuzzInput> parse(const std::uint8_t* data, std::size_t size) {
    if (size < headerSize) return std::nullopt;
    FuzzInput input;
    constexpr std::array families = {TerminalFamily::xterm, TerminalFamily::rxvt,
                                     TerminalFamily::linuxConsole};
    input.family = families[(data[0] & 0x03) % families.size()];
    input.expectingReport = (data[0] & 0x04) != 0;
    input.expiresAtDeadline = (data[0] & 0x08) != 0;
    input.expiresBetweenBytes = (data[0] & 0x10) != 0;
    for (std::size_t i = 0; i < planCount; ++i) {
        const std::uint8_t plan = data[2 + i];
        input.plans[i] = {readLengths[plan & 0x0f], pauses[plan >> 4]};
    }
    // Reads of nothing only let time pass; at least one read must take bytes.
    if (std::all_of(input.plans.begin(), input.plans.end(),
                    [](const Plan& plan) { return plan.length == 0; })) {
        input.plans[0].length = 1;
    }
    input.answers = parseAnswers(data + 2 + planCount);
    input.body.assign(reinterpret_cast<const char*>(data + headerSize), size - headerSize);
    appendGarbageRun(input.body, data[1]);
    return input;
}

bool isWellFormed(const KeyText& key) {
    return (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
}

bool sameReport(const CursorReport& a, const CursorReport& b) {
    return a.row == b.row && a.column == b.column;
}

// What a run gave: its keys and the answers it took, in order. Of the
// keyboard flags only the latest counts, as the decoder keeps no more.
struct Outcome {
    std::vector<KeyText> keys;
    std::vector<CursorReport> reports;
    std::optional<int> flags;

    // This outcome, then `later`'s.
    void append(const Outcome& later) {
        keys.insert(keys.end(), later.keys.begin(), later.keys.end());
        reports.insert(reports.end(), later.reports.begin(), later.reports.end());
        if (later.flags) flags = later.flags;
    }

    bool operator==(const Outcome& other) const {
        return keys == other.keys && flags == other.flags &&
               std::equal(reports.begin(), reports.end(), other.reports.begin(),
                          other.reports.end(), sameReport);
    }
};

// The keys and answers of one run, plus the checks every run owes.
class Run {
public:
    Run(TerminalFamily family, bool expectingReport, std::size_t byteCount) : decoder_(family) {
        // Reserved up front, so that the harness allocates nothing while the
        // decoder's memory is being measured.
        outcome_.keys.reserve(byteCount);
        outcome_.reports.reserve(2);
        if (expectingReport) expectCursorReport();
        baseline_ = __sanitizer_get_current_allocated_bytes();
    }

    Run(const FuzzInput& input, std::size_t byteCount)
        : Run(input.family, input.expectingReport, byteCount) {}

    KeyDecoder& decoder() { return decoder_; }

    void expectCursorReport() {
        decoder_.expectCursorReport();
        ++queries_;
    }

    // Queries that could not be sent are as good as none.
    void withdrawCursorQueries() {
        decoder_.stopExpectingCursorReports();
        queries_ = outcome_.reports.size();
    }

    void feed(std::string_view bytes, Clock::time_point now) {
        decoder_.feed(bytes, now);
        took(bytes);
        if (const auto due = decoder_.deadline()) {
            require(*due > now && *due <= now + KeyDecoder::escapeTimeout,
                    "a deadline lies within the ESC time-out after a read");
            require(bytes.empty() || *due == now + KeyDecoder::escapeTimeout,
                    "what waits after a read waits a time-out from its last byte");
        }
    }

    // Bytes that waited unread, perhaps past the deadline.
    void feedLate(std::string_view bytes, Clock::time_point now) {
        decoder_.feedLate(bytes, now);
        took(bytes);
    }

    // The input has ended: everything waiting is decided.
    void end() {
        decoder_.endOfInput();
        takeKeys();
        require(!decoder_.deadline(), "nothing waits once the input has ended");
    }

    void expire(Clock::time_point now) {
        decoder_.expire(now);
        takeKeys();
    }

    // No more input for a long while: everything waiting is decided.
    void settle(Clock::time_point now) {
        expire(now + longAfter);
        require(!decoder_.deadline(), "nothing waits once every deadline has passed");
        require(decoder_.takeKey().empty(), "no key appears after the last one was taken");
    }

    const Outcome& outcome() const { return outcome_; }

private:
    void took(std::string_view bytes) {
        bytesFed_ += bytes.size();
        escapesFed_ += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1b'));
        largestRead_ = std::max(largestRead_, bytes.size());
        takeKeys();
        const std::size_t held = __sanitizer_get_current_allocated_bytes() - baseline_;
        require(held <= bytesHeldPerReadByte * largestRead_ + fixedAllowance,
                "memory stays within a bound set by the longest read");
    }

    void takeKeys() {
        for (KeyText key = decoder_.takeKey(); !key.empty(); key = decoder_.takeKey()) {
            require(outcome_.keys.size() < bytesFed_, "no more keys than bytes");
            require(isWellFormed(key), "a key is one character or NUL and a scan code");
            if (key == KeyText{console::escapeKey}) ++escapeKeys_;
            require(escapeKeys_ <= escapesFed_, "every ESC key was sent with an ESC byte");
            outcome_.keys.push_back(std::move(key));
        }
        while (const auto report = decoder_.takeCursorReport()) {
            require(outcome_.reports.size() < queries_, "at most one cursor report per query");
            outcome_.reports.push_back(*report);
        }
        if (const auto flags = decoder_.takeKeyboardFlagsReport()) {
            require(*flags >= 0, "keyboard flags are never negative");
            outcome_.flags = flags;
        }
    }

    KeyDecoder decoder_;
    Outcome outcome_;
    std::size_t queries_ = 0;
    std::size_t bytesFed_ = 0;
    std::size_t escapesFed_ = 0;
    std::size_t escapeKeys_ = 0;
    std::size_t largestRead_ = 0;
    std::size_t baseline_ = 0;
};

// The reads the plans cut `bytes` into, in order, each with its arrival
// time; the time after the last read.
template <typename OnRead>
Clock::time_point forEachRead(const FuzzInput& input, std::string_view bytes, Clock::time_point now,
                              OnRead onRead) {
    for (std::size_t i = 0; !bytes.empty(); i = (i + 1) % planCount) {
        const Plan& plan = input.plans[i];
        const std::string_view read = bytes.substr(0, plan.length);
        bytes.remove_prefix(read.size());
        now += plan.pause;
        onRead(read, now);
    }
    return now;
}

void checkSplitsDoNotMatter(const FuzzInput& input, const Run& whole) {
    Run split(input, input.body.size());
    forEachRead(input, input.body, start,
                [&](std::string_view read, Clock::time_point) { split.feed(read, start); });
    split.settle(start);
    require(split.outcome() == whole.outcome(), "reads that arrive together decode as one read");
}

// Over a slow link each byte comes alone, within the time-out of the one
// before, and the console may wake in between, which decides nothing.
void checkTrickleDecodesAsOneRead(const FuzzInput& input, const Run& whole) {
    Run trickle(input, input.body.size());
    Clock::time_point now = start;
    for (std::size_t i = 0; i < input.body.size(); ++i) {
        const Clock::duration gap = std::min<Clock::duration>(input.plans[i % planCount].pause,
                                                              KeyDecoder::escapeTimeout - 1us);
        if (input.expiresBetweenBytes) trickle.expire(now + gap / 2);
        now += gap;
        trickle.feed(std::string_view(input.body).substr(i, 1), now);
    }
    trickle.settle(now);
    require(trickle.outcome() == whole.outcome(),
            "bytes that each come within the time-out decode as one read");
}

// Reads that waited unread while the console was busy, however long, decode
// as if they had come in time; the end of the input decides what is left as
// a long silence does.
void checkLateReadsAndTheEndDecodeAsOneRead(const FuzzInput& input, const Run& whole) {
    Run late(input, input.body.size());
    Clock::time_point now = start;
    forEachRead(input, input.body, start, [&](std::string_view read, Clock::time_point) {
        now += 2 * longAfter;
        late.feedLate(read, now);
    });
    late.end();
    require(late.outcome() == whole.outcome(), "reads taken late decode as reads in time");
}

void checkTimeMattersOnlyAtDeadlines(const FuzzInput& input) {
    // Where the bytes fed so far were decided because a deadline passed. A
    // deadline needs bytes read since the last one, so there are no more of
    // these than bytes.
    std::vector<std::size_t> decidedAt;
    decidedAt.reserve(input.body.size() + 1);
    Run timed(input, input.body.size());
    std::size_t bytesFed = 0;
    const Clock::time_point last =
        forEachRead(input, input.body, start, [&](std::string_view read, Clock::time_point now) {
            if (const auto due = timed.decoder().deadline(); due && now >= *due) {
                decidedAt.push_back(bytesFed);
                if (input.expiresAtDeadline) timed.expire(*due);
            }
            timed.feed(read, now);
            bytesFed += read.size();
        });
    timed.settle(last);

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
    pieces.settle(now);
    require(timed.outcome() == pieces.outcome(), "a late read only decides what waited before it");
}

std::string reportBytes(const CursorReport& report) {
    return "\x1b[" + std::to_string(report.row) + ";" + std::to_string(report.column) + "R";
}

std::string answerBytes(const Answers& answers) {
    std::string bytes = reportBytes(answers.report);
    if (answers.flags) bytes += "\x1b[?" + std::to_string(*answers.flags) + "u";
    bytes += reportBytes(answers.closingReport);
    return bytes;
}

// The answers put in where the bytes before them have long been decided,
// long after the queries, made once those bytes were: the run gives the
// outcome of the bytes before, the ESC typed ahead, the answers, and then
// the outcome of the bytes after, read by a decoder that awaits nothing. The
// runs go one after the other, so that each measures only its own decoder's
// memory.
void checkAnswersAreNoKeys(const FuzzInput& input) {
    const std::string_view body = input.body;
    const std::size_t cut = body.size() * input.answers.position / 256;
    const std::string_view beforeAnswers = body.substr(0, cut);
    const std::string_view afterAnswers = body.substr(cut);
    const std::string answers = answerBytes(input.answers);
    const std::size_t byteCount = body.size() + answers.size() + 1;

    Run before(input.family, false, byteCount);
    const Clock::time_point lastBefore =
        forEachRead(input, beforeAnswers, start,
                    [&](std::string_view read, Clock::time_point at) { before.feed(read, at); });
    before.settle(lastBefore);
    const Clock::time_point typed = lastBefore + 2 * longAfter;
    const Clock::time_point answered = typed + input.answers.gapAfterEscape;

    Run after(input.family, false, byteCount);
    const Clock::time_point last =
        forEachRead(input, afterAnswers, answered,
                    [&](std::string_view read, Clock::time_point at) { after.feed(read, at); });
    after.settle(last);

    Outcome expected = before.outcome();
    if (input.answers.escapeBefore) expected.keys.push_back(KeyText{console::escapeKey});
    expected.reports.push_back(input.answers.report);
    expected.reports.push_back(input.answers.closingReport);
    if (input.answers.flags) expected.flags = input.answers.flags;
    expected.append(after.outcome());

    Run run(input.family, false, byteCount);
    forEachRead(input, beforeAnswers, start,
                [&](std::string_view read, Clock::time_point at) { run.feed(read, at); });
    run.settle(lastBefore);
    run.expectCursorReport();
    run.expectCursorReport();
    if (input.answers.escapeBefore) run.feed("\x1b", typed);
    run.feed(answers, answered);
    require(!run.decoder().deadline(), "the decoder waits for nothing after whole answers");
    forEachRead(input, afterAnswers, answered,
                [&](std::string_view read, Clock::time_point at) { run.feed(read, at); });
    run.settle(last);
    require(run.outcome() == expected, "the terminal's answers are no keys, and change none");
}

void checkWithdrawnQueryAwaitsNothing(const FuzzInput& input, const Run& whole) {
    if (input.expectingReport) return;
    Run withdrawn(input, input.body.size());
    withdrawn.expectCursorReport();
    withdrawn.expectCursorReport();
    withdrawn.withdrawCursorQueries();
    withdrawn.feed(input.body, start);
    withdrawn.settle(start);
    require(withdrawn.outcome() == whole.outcome(),
            "a query that could not be sent awaits nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<FuzzInput> input = parse(data, size);
    if (!input) return -1;

    Run whole(*input, input->body.size());
    whole.feed(input->body, start);
    whole.settle(start);

    checkSplitsDoNotMatter(*input, whole);
    checkTrickleDecodesAsOneRead(*input, whole);
    checkLateReadsAndTheEndDecodeAsOneRead(*input, whole);
    checkTimeMattersOnlyAtDeadlines(*input);
    checkAnswersAreNoKeys(*input);
    checkWithdrawnQueryAwaitsNothing(*input, whole);
    return 0;
}
