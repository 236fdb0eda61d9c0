#include "console/vt/key_decoder.h"

#include <cstdint>
#include <utility>

#include "console/utf8.h"
#include "console/vt/key_sequences.h"
#include "console/vt/pc_keyboard.h"

namespace console::vt {
namespace {

// Long enough for any key a terminal sends; anything longer is not a key,
// and holding it whole would let the input grow memory without bound.
constexpr std::size_t longestSequence = 32;

std::uint8_t byteAt(std::string_view input, std::size_t index) {
    return static_cast<std::uint8_t>(input[index]);
}

bool isIntroducer(char byte) { return byte == '[' || byte == 'O'; }

// rxvt ends its shifted keys with $, which ECMA-48 counts as an
// intermediate byte; no key sequence uses $ as one, so under CSI it ends.
bool isFinalByte(std::uint8_t byte, bool csi) {
    return (byte >= 0x40 && byte <= 0x7e) || (csi && byte == '$');
}

// Parameter and intermediate bytes.
bool continuesSequence(std::uint8_t byte, bool csi) {
    return byte >= 0x20 && byte <= 0x3f && !isFinalByte(byte, csi);
}

enum class SequenceState { complete, unfinished, broken, overlong };

struct ScannedSequence {
    SequenceState state;
    // complete: the whole sequence; broken: the bytes before the one that
    // cannot continue it; unfinished and overlong: all bytes seen.
    std::size_t length;
};

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Where the sequence at the start of `input` (ESC [ or ESC O) ends.
ScannedSequence scanSequence(std::string_view input) {
    const bool csi = input[1] == '[';
    // The Linux console's F1-F5, CSI [ A to CSI [ E: one byte after the [.
    if (csi && input.size() >= 3 && input[2] == '[') {
        if (input.size() == 3) return {SequenceState::unfinished, 3};
        if (isFinalByte(byteAt(input, 3), false)) return {SequenceState::complete, 4};
        return {SequenceState::broken, 3};
    }
    // terminology's Alt+F1-F4, CSI O 3 P to CSI O 3 S: SS3's modifier form
    // behind a CSI, whose O would end it. Without a digit after it, CSI O is
    // a sequence of its own (the report of a window losing the focus).
    std::size_t first = 2;
    if (csi && input.size() >= 3 && input[2] == 'O') {
        if (input.size() == 3) return {SequenceState::unfinished, 3};
        if (!isDigit(byteAt(input, 3))) return {SequenceState::complete, 3};
        first = 3;
    }
    for (std::size_t i = first; i < input.size(); ++i) {
        if (i == longestSequence) return {SequenceState::overlong, i};
        const std::uint8_t byte = byteAt(input, i);
        if (isFinalByte(byte, csi)) return {SequenceState::complete, i + 1};
        if (!continuesSequence(byte, csi)) return {SequenceState::broken, i};
    }
    return {SequenceState::unfinished, input.size()};
}

}  // namespace

KeyDecoder::KeyDecoder(TerminalFamily family) : family_(family) {}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
    expire(now);
    if (bytes.empty()) return;
    pending_.append(bytes);
    // Whatever is left waiting ends with a byte of this read: over a slow
    // link a sequence whose bytes keep coming keeps waiting.
    lastArrival_ = now;
    decodePending(false);
}

void KeyDecoder::expire(Clock::time_point now) {
    const std::optional<Clock::time_point> due = deadline();
    if (!due || now < *due) return;
    skippingOverlong_ = false;
    decodePending(true);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
    if (pending_.empty() && !skippingOverlong_) return std::nullopt;
    return lastArrival_ + escapeTimeout;
}

KeyText KeyDecoder::takeKey() {
    if (keys_.empty()) return {};
    KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void KeyDecoder::expectCursorReport() { ++reportsOwed_; }

void KeyDecoder::stopExpectingCursorReports() { reportsOwed_ = 0; }

std::optional<CursorReport> KeyDecoder::takeCursorReport() {
    if (reports_.empty()) return std::nullopt;
    const CursorReport report = reports_.front();
    reports_.pop_front();
    return report;
}

std::optional<int> KeyDecoder::takeKeyboardFlagsReport() {
    std::optional<int> flags = keyboardFlags_;
    keyboardFlags_.reset();
    return flags;
}

void KeyDecoder::decodePending(bool final) {
    std::size_t used = 0;
    while (used < pending_.size()) {
        const std::size_t length = decodeNext(std::string_view(pending_).substr(used), final);
        if (length == 0) break;
        used += length;
    }
    pending_.erase(0, used);
}

std::size_t KeyDecoder::decodeNext(std::string_view input, bool final) {
    if (skippingOverlong_) {
        const std::uint8_t byte = byteAt(input, 0);
        if (continuesSequence(byte, true)) return 1;
        skippingOverlong_ = false;
        if (isFinalByte(byte, true)) return 1;
    }
    if (input[0] == escapeKey) return decodeEscape(input, final);
    return decodeCharacter(input, final);
}

std::size_t KeyDecoder::decodeEscape(std::string_view input, bool final) {
    if (input.size() == 1) {
        if (!final) return 0;
        keys_.push_back(KeyText{escapeKey});
        return 1;
    }
    if (isIntroducer(input[1])) return decodeSequence(input, final, false);

    if (input[1] == escapeKey) {
        if (input.size() == 2 && !final) return 0;
        // ESC before a whole sequence is that key with Alt (urxvt, the Linux
        // console); before anything else the first ESC is a key of its own.
        if (input.size() > 2 && isIntroducer(input[2])) {
            const std::size_t length = decodeSequence(input.substr(1), final, true);
            return length == 0 ? 0 : 1 + length;
        }
        keys_.push_back(KeyText{escapeKey});
        return 1;
    }

    if (std::optional<KeyText> key = altKey(input[1])) {
        keys_.push_back(std::move(*key));
        return 2;
    }
    keys_.push_back(KeyText{escapeKey});
    return 1;
}

std::size_t KeyDecoder::decodeSequence(std::string_view input, bool final, bool withAlt) {
    const ScannedSequence scanned = scanSequence(input);
    switch (scanned.state) {
    case SequenceState::unfinished:
        if (!final) return 0;
        // ESC [ or ESC O alone was Alt+[ or Alt+O; any longer start of a
        // sequence is thrown away, never read as ESC and a letter.
        if (scanned.length == 2) {
            if (withAlt) keys_.push_back(KeyText{escapeKey});
            keys_.push_back(*altKey(input[1]));
        }
        return scanned.length;
    case SequenceState::broken:
        return scanned.length;
    case SequenceState::overlong:
        skippingOverlong_ = true;
        return scanned.length;
    case SequenceState::complete:
        break;
    }

    const std::string_view sequence = input.substr(0, scanned.length);
    // An ESC before a sequence that never takes Alt from it was typed on
    // its own: the terminal sends its answers whole, so an ESC just before
    // one came ahead of it (typed early, or while the program waited); and a
    // terminal that speaks the keyboard protocol sends Alt among a key's
    // modifiers.
    const bool answer = takeAnswer(sequence);
    if (withAlt && (answer || isKeyboardProtocolKey(sequence))) {
        keys_.push_back(KeyText{escapeKey});
        withAlt = false;
    }
    if (answer) return scanned.length;
    if (std::optional<KeyText> key = escapeSequenceKey(sequence, family_, withAlt)) {
        keys_.push_back(std::move(*key));
    }
    return scanned.length;
}

bool KeyDecoder::takeAnswer(std::string_view sequence) {
    if (const std::optional<int> flags = keyboardFlagsReport(sequence)) {
        keyboardFlags_ = flags;
        return true;
    }
    if (reportsOwed_ == 0) return false;
    const std::optional<CursorReport> report = cursorPositionReport(sequence);
    if (!report) return false;
    reports_.push_back(*report);
    --reportsOwed_;
    return true;
}

std::size_t KeyDecoder::decodeCharacter(std::string_view input, bool final) {
    const std::uint8_t lead = byteAt(input, 0);
    if (lead < 0x80) {
        keys_.push_back(plainByteKey(input[0]));
        return 1;
    }
    const Utf8Character character = readUtf8(input);
    if (character.kind == Utf8Character::Kind::cutShort && !final) return 0;
    if (character.kind != Utf8Character::Kind::whole) {
        // Not UTF-8 after all: the lead byte is a key of its own and what
        // follows it is read afresh.
        keys_.push_back(KeyText{input[0]});
        return 1;
    }
    keys_.push_back(characterKey(character.codePoint));
    return character.length;
}

}  // namespace console::vt
