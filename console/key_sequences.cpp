#include "console/key_sequences.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/code_page_437.h"

namespace console {
namespace {

// The keys that terminals send as escape sequences.
enum class PcKey {
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, pageUp, left, begin, right, end, down, pageDown, insert, del,
    tab, keypadEnter,
};

// Modifier bits as xterm numbers them; its parameter m is 1 + these bits.
// Meta (8) and kitty's lock bits have no PC counterpart and are ignored.
using Modifiers = unsigned;
constexpr Modifiers noModifier = 0;
constexpr Modifiers shift = 1;
constexpr Modifiers alt = 2;
constexpr Modifiers ctrl = 4;
constexpr Modifiers pcModifiers = shift | alt | ctrl;

struct KeyPress {
    PcKey key;
    Modifiers modifiers = noModifier;
};

// One column of the PC key code table: a character for an ordinary key, or
// a scan code that follows NUL for an extended key.
struct PcCode {
    bool extended;
    std::uint8_t code;
};

constexpr PcCode scan(std::uint8_t code) { return {true, code}; }
constexpr PcCode character(std::uint8_t code) { return {false, code}; }

struct PcKeyCodes {
    PcKey key;
    PcCode plain, shifted, withCtrl, withAlt;
};

// The BIOS codes of the enhanced keyboard. Shift leaves the cursor and
// editing keys as they are; keypad 5 keeps 76 whatever is held.
constexpr PcKeyCodes pcKeyCodes[] = {
    // key                  plain           Shift           Ctrl            Alt
    {PcKey::f1,             scan(59),       scan(84),       scan(94),       scan(104)},
    {PcKey::f2,             scan(60),       scan(85),       scan(95),       scan(105)},
    {PcKey::f3,             scan(61),       scan(86),       scan(96),       scan(106)},
    {PcKey::f4,             scan(62),       scan(87),       scan(97),       scan(107)},
    {PcKey::f5,             scan(63),       scan(88),       scan(98),       scan(108)},
    {PcKey::f6,             scan(64),       scan(89),       scan(99),       scan(109)},
    {PcKey::f7,             scan(65),       scan(90),       scan(100),      scan(110)},
    {PcKey::f8,             scan(66),       scan(91),       scan(101),      scan(111)},
    {PcKey::f9,             scan(67),       scan(92),       scan(102),      scan(112)},
    {PcKey::f10,            scan(68),       scan(93),       scan(103),      scan(113)},
    {PcKey::f11,            scan(133),      scan(135),      scan(137),      scan(139)},
    {PcKey::f12,            scan(134),      scan(136),      scan(138),      scan(140)},
    {PcKey::home,           scan(71),       scan(71),       scan(119),      scan(151)},
    {PcKey::up,             scan(72),       scan(72),       scan(141),      scan(152)},
    {PcKey::pageUp,         scan(73),       scan(73),       scan(132),      scan(153)},
    {PcKey::left,           scan(75),       scan(75),       scan(115),      scan(155)},
    {PcKey::begin,          scan(76),       scan(76),       scan(76),       scan(76)},
    {PcKey::right,          scan(77),       scan(77),       scan(116),      scan(157)},
    {PcKey::end,            scan(79),       scan(79),       scan(117),      scan(159)},
    {PcKey::down,           scan(80),       scan(80),       scan(145),      scan(160)},
    {PcKey::pageDown,       scan(81),       scan(81),       scan(118),      scan(161)},
    {PcKey::insert,         scan(82),       scan(82),       scan(146),      scan(162)},
    {PcKey::del,            scan(83),       scan(83),       scan(147),      scan(163)},
    {PcKey::tab,            character(9),   scan(15),       scan(148),      scan(165)},
    {PcKey::keypadEnter,    character(13),  character(13),  character(10),  scan(166)},
};

struct FinalKey {
    char final;
    KeyPress press;
};

// CSI [1;m] X: the same table serves every family, as no two terminals
// disagree on these finals.
constexpr FinalKey csiFinals[] = {
    {'A', {PcKey::up}},                 // all: cursor keys
    {'B', {PcKey::down}},
    {'C', {PcKey::right}},
    {'D', {PcKey::left}},
    {'H', {PcKey::home}},               // xterm, VTE, kitty, alacritty
    {'F', {PcKey::end}},
    {'E', {PcKey::begin}},              // xterm, VTE: keypad 5
    {'G', {PcKey::begin}},              // Linux console: keypad 5
    {'P', {PcKey::f1}},                 // xterm family: F1-F4 with modifiers
    {'Q', {PcKey::f2}},
    {'R', {PcKey::f3}},
    {'S', {PcKey::f4}},
    {'Z', {PcKey::tab, shift}},         // all: Shift+Tab
    {'a', {PcKey::up, shift}},          // rxvt: Shift+arrows
    {'b', {PcKey::down, shift}},
    {'c', {PcKey::right, shift}},
    {'d', {PcKey::left, shift}},
};

// SS3 X, and SS3 m X with a modifier.
constexpr FinalKey ss3Finals[] = {
    {'A', {PcKey::up}},                 // application cursor mode
    {'B', {PcKey::down}},
    {'C', {PcKey::right}},
    {'D', {PcKey::left}},
    {'H', {PcKey::home}},
    {'F', {PcKey::end}},
    {'E', {PcKey::begin}},              // xterm, tmux: keypad 5
    {'P', {PcKey::f1}},                 // xterm, VTE, tmux, screen, VT220 PF1-PF4
    {'Q', {PcKey::f2}},
    {'R', {PcKey::f3}},
    {'S', {PcKey::f4}},
    {'M', {PcKey::keypadEnter}},        // application keypad: Enter
    {'a', {PcKey::up, ctrl}},           // rxvt: Ctrl+arrows
    {'b', {PcKey::down, ctrl}},
    {'c', {PcKey::right, ctrl}},
    {'d', {PcKey::left, ctrl}},
};

// CSI [ X, read past the second [.
constexpr FinalKey linuxFunctionKeys[] = {
    {'A', {PcKey::f1}},                 // Linux console: F1-F5
    {'B', {PcKey::f2}},
    {'C', {PcKey::f3}},
    {'D', {PcKey::f4}},
    {'E', {PcKey::f5}},
};

struct NumberedKey {
    int number;
    KeyPress press;
};

// CSI n ~ (and rxvt's other endings).
constexpr NumberedKey numberedKeys[] = {
    {1,  {PcKey::home}},                // Linux console, tmux, screen, VT220 Find
    {2,  {PcKey::insert}},              // all
    {3,  {PcKey::del}},
    {4,  {PcKey::end}},                 // Linux console, tmux, screen, VT220 Select
    {5,  {PcKey::pageUp}},              // all
    {6,  {PcKey::pageDown}},
    {7,  {PcKey::home}},                // rxvt
    {8,  {PcKey::end}},
    {11, {PcKey::f1}},                  // rxvt, PuTTY
    {12, {PcKey::f2}},
    {13, {PcKey::f3}},
    {14, {PcKey::f4}},
    {15, {PcKey::f5}},                  // all but the Linux console
    {17, {PcKey::f6}},                  // all
    {18, {PcKey::f7}},
    {19, {PcKey::f8}},
    {20, {PcKey::f9}},
    {21, {PcKey::f10}},
    {23, {PcKey::f11}},                 // xterm family; rxvt with $ ^ @
    {24, {PcKey::f12}},
    {25, {PcKey::f3, shift}},           // rxvt, Linux console, VT220 F13-F20
    {26, {PcKey::f4, shift}},
    {28, {PcKey::f5, shift}},
    {29, {PcKey::f6, shift}},
    {31, {PcKey::f7, shift}},
    {32, {PcKey::f8, shift}},
    {33, {PcKey::f9, shift}},
    {34, {PcKey::f10, shift}},
};

// rxvt and the Linux console send Shift+F1 and Shift+F2 as F11 and F12.
constexpr NumberedKey shiftedFunctionKeys[] = {
    {23, {PcKey::f1, shift}},           // rxvt, Linux console
    {24, {PcKey::f2, shift}},
};

struct NumberEnding {
    char ending;
    Modifiers modifiers;
};

constexpr NumberEnding numberEndings[] = {
    {'~', noModifier},                  // all
    {'$', shift},                       // rxvt
    {'^', ctrl},                        // rxvt
    {'@', ctrl | shift},                // rxvt
};

// A key of the US layout: its character, its shifted character and the
// scan code that Alt gives it. Alt+! is Alt+1, as both are the same key.
struct UsKey {
    char base;
    char shifted;
    std::uint8_t altScan;
};

constexpr UsKey usKeys[] = {
    {'`', '~', 41}, {'1', '!', 120}, {'2', '@', 121}, {'3', '#', 122}, {'4', '$', 123},
    {'5', '%', 124}, {'6', '^', 125}, {'7', '&', 126}, {'8', '*', 127}, {'9', '(', 128},
    {'0', ')', 129}, {'-', '_', 130}, {'=', '+', 131},
    {'q', 'Q', 16}, {'w', 'W', 17}, {'e', 'E', 18}, {'r', 'R', 19}, {'t', 'T', 20},
    {'y', 'Y', 21}, {'u', 'U', 22}, {'i', 'I', 23}, {'o', 'O', 24}, {'p', 'P', 25},
    {'[', '{', 26}, {']', '}', 27}, {'\\', '|', 43},
    {'a', 'A', 30}, {'s', 'S', 31}, {'d', 'D', 32}, {'f', 'F', 33}, {'g', 'G', 34},
    {'h', 'H', 35}, {'j', 'J', 36}, {'k', 'K', 37}, {'l', 'L', 38}, {';', ':', 39},
    {'\'', '"', 40},
    {'z', 'Z', 44}, {'x', 'X', 45}, {'c', 'C', 46}, {'v', 'V', 47}, {'b', 'B', 48},
    {'n', 'N', 49}, {'m', 'M', 50}, {',', '<', 51}, {'.', '>', 52}, {'/', '?', 53},
};

struct ByteKey {
    char byte;
    KeyText key;
};

// ESC before a control byte.
const ByteKey altControlKeys[] = {
    {'\x7f', extendedKey(14)},          // Alt+Backspace
    {'\r',   extendedKey(28)},          // Alt+Enter
    {'\t',   extendedKey(165)},         // Alt+Tab
    {' ',    KeyText{' '}},             // Alt+Space: the BIOS gives a plain space
};

// Bytes that do not stand for themselves.
const ByteKey translatedBytes[] = {
    {'\0',   extendedKey(3)},           // Ctrl+Space, Ctrl+@
    {'\n',   KeyText{'\r'}},            // tmux: keypad Enter
    {'\x7f', KeyText{'\b'}},            // Backspace
};

template <typename Table, typename Predicate>
auto findIn(const Table& table, Predicate matches) -> decltype(&table[0]) {
    const auto row = std::find_if(std::begin(table), std::end(table), matches);
    return row == std::end(table) ? nullptr : &*row;
}

template <std::size_t size>
std::optional<KeyPress> keyOfFinal(const FinalKey (&table)[size], char final) {
    const FinalKey* row = findIn(table, [final](const FinalKey& r) { return r.final == final; });
    if (row == nullptr) return std::nullopt;
    return row->press;
}

template <std::size_t size>
std::optional<KeyPress> keyOfNumber(const NumberedKey (&table)[size], int number) {
    const NumberedKey* row =
        findIn(table, [number](const NumberedKey& r) { return r.number == number; });
    if (row == nullptr) return std::nullopt;
    return row->press;
}

KeyText pcKeyText(KeyPress press) {
    const PcKeyCodes* row =
        findIn(pcKeyCodes, [&press](const PcKeyCodes& r) { return r.key == press.key; });
    // Alt wins over Ctrl, and Ctrl over Shift, as on the PC.
    const PcCode code = (press.modifiers & alt)    ? row->withAlt
                        : (press.modifiers & ctrl)  ? row->withCtrl
                        : (press.modifiers & shift) ? row->shifted
                                                    : row->plain;
    if (code.extended) return extendedKey(code.code);
    return KeyText{static_cast<char>(code.code)};
}

// The numbers of a sequence's parameter bytes ("1;5" is 1 and 5). An empty
// field counts as 1. Empty when there are more than two fields or bytes other
// than digits and ';' (private markers, sub-parameters).
struct Parameters {
    std::array<int, 2> values{};
    std::size_t count = 0;
};

std::optional<Parameters> parseParameters(std::string_view text) {
    Parameters parameters;
    if (text.empty()) return parameters;
    constexpr int largest = 9999;
    int value = 0;
    bool hasDigits = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            if (parameters.count == parameters.values.size()) return std::nullopt;
            parameters.values[parameters.count++] = hasDigits ? value : 1;
            value = 0;
            hasDigits = false;
        } else if (text[i] >= '0' && text[i] <= '9') {
            value = std::min(largest, value * 10 + (text[i] - '0'));
            hasDigits = true;
        } else {
            return std::nullopt;
        }
    }
    return parameters;
}

// Adds xterm's modifier parameter m to a key press.
std::optional<KeyPress> withModifierParameter(std::optional<KeyPress> press, int parameter) {
    if (!press || parameter < 1) return std::nullopt;
    press->modifiers |= static_cast<Modifiers>(parameter - 1) & pcModifiers;
    return press;
}

std::optional<KeyPress> numberedKeyPress(const Parameters& parameters, char ending,
                                         TerminalFamily family) {
    const NumberEnding* endingRow =
        findIn(numberEndings, [ending](const NumberEnding& r) { return r.ending == ending; });
    if (endingRow == nullptr || parameters.count == 0) return std::nullopt;
    // Only xterm's ~ form carries a modifier parameter.
    if (parameters.count == 2 && ending != '~') return std::nullopt;

    const int number = parameters.values[0];
    std::optional<KeyPress> press;
    if (family != TerminalFamily::xterm && ending == '~') {
        press = keyOfNumber(shiftedFunctionKeys, number);
    }
    if (!press) press = keyOfNumber(numberedKeys, number);
    if (!press) return std::nullopt;
    press->modifiers |= endingRow->modifiers;
    if (parameters.count == 2) return withModifierParameter(press, parameters.values[1]);
    return press;
}

// CSI [1;m] X takes no other first parameter; SS3 [m] X has only the modifier.
std::optional<KeyPress> finalKeyPress(const Parameters& parameters, char final, bool csi) {
    std::optional<KeyPress> press = csi ? keyOfFinal(csiFinals, final) : keyOfFinal(ss3Finals, final);
    if (!press) return std::nullopt;
    if (csi) {
        if (parameters.count == 0) return press;
        if (parameters.values[0] != 1) return std::nullopt;
        if (parameters.count == 1) return press;
        return withModifierParameter(press, parameters.values[1]);
    }
    if (parameters.count == 0) return press;
    if (parameters.count == 1) return withModifierParameter(press, parameters.values[0]);
    return std::nullopt;
}

bool endsWithNumberEnding(char final) {
    return findIn(numberEndings, [final](const NumberEnding& r) { return r.ending == final; }) !=
           nullptr;
}

std::optional<KeyPress> sequenceKeyPress(std::string_view sequence, TerminalFamily family) {
    // ESC, the introducer, parameter bytes, the final byte.
    if (sequence.size() < 3) return std::nullopt;
    const bool csi = sequence[1] == '[';
    const char final = sequence.back();
    const std::string_view body = sequence.substr(2, sequence.size() - 3);
    if (csi && body == "[") return keyOfFinal(linuxFunctionKeys, final);

    const std::optional<Parameters> parameters = parseParameters(body);
    if (!parameters) return std::nullopt;
    if (csi && endsWithNumberEnding(final)) return numberedKeyPress(*parameters, final, family);
    return finalKeyPress(*parameters, final, csi);
}

}  // namespace

std::optional<KeyText> escapeSequenceKey(std::string_view sequence, TerminalFamily family,
                                         bool withAlt) {
    std::optional<KeyPress> press = sequenceKeyPress(sequence, family);
    if (!press) return std::nullopt;
    if (withAlt) press->modifiers |= alt;
    return pcKeyText(*press);
}

std::optional<CursorReport> cursorPositionReport(std::string_view sequence) {
    if (sequence.size() < 3 || sequence[1] != '[' || sequence.back() != 'R') return std::nullopt;
    const std::optional<Parameters> parameters =
        parseParameters(sequence.substr(2, sequence.size() - 3));
    if (!parameters || parameters->count != 2) return std::nullopt;
    return CursorReport{parameters->values[0], parameters->values[1]};
}

std::optional<KeyText> altKey(char byte) {
    if (const UsKey* key = findIn(usKeys, [byte](const UsKey& r) {
            return r.base == byte || r.shifted == byte;
        })) {
        return extendedKey(key->altScan);
    }
    if (const ByteKey* key =
            findIn(altControlKeys, [byte](const ByteKey& r) { return r.byte == byte; })) {
        return key->key;
    }
    return std::nullopt;
}

KeyText characterKey(char32_t codePoint) {
    constexpr char unshownCharacter = '\xff';
    const std::optional<std::uint8_t> byte = codePage437Byte(codePoint);
    if (!byte || *byte < 0x20 || *byte == 0x7f) return KeyText{unshownCharacter};
    return KeyText{static_cast<char>(*byte)};
}

KeyText plainByteKey(char byte) {
    if (const ByteKey* key =
            findIn(translatedBytes, [byte](const ByteKey& r) { return r.byte == byte; })) {
        return key->key;
    }
    return KeyText{byte};
}

}  // namespace console
