#include "console/tty/key_sequences.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/code_page_437.h"

namespace console {
namespace {

// The keys that terminals send as escape sequences.
enum class PcKey {
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    home,
    up,
    pageUp,
    left,
    begin,
    right,
    end,
    down,
    pageDown,
    insert,
    del,
    tab,
    enter,
    backspace,
    escape,
    keypad0,
    keypad1,
    keypad2,
    keypad3,
    keypad4,
    keypad5,
    keypad6,
    keypad7,
    keypad8,
    keypad9,
    keypadPoint,
    keypadSlash,
    keypadStar,
    keypadMinus,
    keypadPlus,
    keypadEnter,
    keypadEquals,
    keypadComma,
};

// Modifier bits as xterm and the keyboard protocol number them; their
// parameter m is 1 + these bits. Meta (xterm's 8), Super, Hyper and Num Lock
// have no PC counterpart and are ignored; Caps Lock only shifts letters.
using Modifiers = unsigned;
constexpr Modifiers noModifier = 0;
constexpr Modifiers shift = 1;
constexpr Modifiers alt = 2;
constexpr Modifiers ctrl = 4;
constexpr Modifiers capsLock = 64;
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
// The PC gives no key for this key with this modifier.
constexpr PcCode none = {false, 0};

struct PcKeyCodes {
    PcKey key;
    PcCode plain, shifted, withCtrl, withAlt;
};

// The BIOS codes of the enhanced keyboard. Shift leaves the cursor and
// editing keys as they are; keypad 5 keeps 76 whatever is held. Alt with a
// keypad digit types a character by its number on the PC, which reaches no
// program as a key.
// clang-format off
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
    {PcKey::enter,          character(13),  character(13),  character(10),  scan(28)},
    {PcKey::backspace,      character(8),   character(8),   character(127), scan(14)},
    {PcKey::escape,         character(27),  character(27),  character(27),  scan(1)},
    {PcKey::keypad0,        character('0'), character('0'), none,           none},
    {PcKey::keypad1,        character('1'), character('1'), none,           none},
    {PcKey::keypad2,        character('2'), character('2'), none,           none},
    {PcKey::keypad3,        character('3'), character('3'), none,           none},
    {PcKey::keypad4,        character('4'), character('4'), none,           none},
    {PcKey::keypad5,        character('5'), character('5'), none,           none},
    {PcKey::keypad6,        character('6'), character('6'), none,           none},
    {PcKey::keypad7,        character('7'), character('7'), none,           none},
    {PcKey::keypad8,        character('8'), character('8'), none,           none},
    {PcKey::keypad9,        character('9'), character('9'), none,           none},
    {PcKey::keypadPoint,    character('.'), character('.'), none,           none},
    {PcKey::keypadSlash,    character('/'), character('/'), scan(149),      scan(164)},
    {PcKey::keypadStar,     character('*'), character('*'), scan(150),      scan(55)},
    {PcKey::keypadMinus,    character('-'), character('-'), scan(142),      scan(74)},
    {PcKey::keypadPlus,     character('+'), character('+'), scan(144),      scan(78)},
    {PcKey::keypadEnter,    character(13),  character(13),  character(10),  scan(166)},
    // Not on the PC keypad: their characters only.
    {PcKey::keypadEquals,   character('='), character('='), none,           none},
    {PcKey::keypadComma,    character(','), character(','), none,           none},
};
// clang-format on

struct FinalKey {
    char final;
    KeyPress press;
};

// CSI [1;m] X: the same table serves every family, as no two terminals
// disagree on these finals.
// clang-format off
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
// clang-format on

// SS3 X, and SS3 m X with a modifier.
// clang-format off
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
// clang-format on

// CSI [ X, read past the second [.
// clang-format off
constexpr FinalKey linuxFunctionKeys[] = {
    {'A', {PcKey::f1}},                 // Linux console: F1-F5
    {'B', {PcKey::f2}},
    {'C', {PcKey::f3}},
    {'D', {PcKey::f4}},
    {'E', {PcKey::f5}},
};
// clang-format on

struct NumberedKey {
    int number;
    KeyPress press;
};

// CSI n ~ (and rxvt's other endings).
// clang-format off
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
// clang-format on

// rxvt and the Linux console send Shift+F1 and Shift+F2 as F11 and F12.
// clang-format off
constexpr NumberedKey shiftedFunctionKeys[] = {
    {23, {PcKey::f1, shift}},           // rxvt, Linux console
    {24, {PcKey::f2, shift}},
};
// clang-format on

struct NumberEnding {
    char ending;
    Modifiers modifiers;
};

// clang-format off
constexpr NumberEnding numberEndings[] = {
    {'~', noModifier},                  // all
    {'$', shift},                       // rxvt
    {'^', ctrl},                        // rxvt
    {'@', ctrl | shift},                // rxvt
};
// clang-format on

// CSI number u: the keyboard protocol's numbers for keys that type no text
// (kitty, foot, WezTerm, Ghostty, alacritty; WezTerm and alacritty only once
// the protocol is turned on). The cursor and editing keys and F1 to F12 keep
// their forms above. Numbers left out are keys the PC does not report: the
// locks, Print Screen, Pause, Menu, media keys, modifiers on their own, F21
// and up.
// clang-format off
constexpr NumberedKey protocolKeys[] = {
    {27,    {PcKey::escape}},           // all: Esc, on its own too
    {13,    {PcKey::enter}},            // all: Enter, Tab, Backspace with modifiers
    {9,     {PcKey::tab}},
    {127,   {PcKey::backspace}},
    {57376, {PcKey::f3, shift}},        // kitty: F13-F20, read as CSI 25~ to 34~ are
    {57377, {PcKey::f4, shift}},
    {57378, {PcKey::f5, shift}},
    {57379, {PcKey::f6, shift}},
    {57380, {PcKey::f7, shift}},
    {57381, {PcKey::f8, shift}},
    {57382, {PcKey::f9, shift}},
    {57383, {PcKey::f10, shift}},
    {57399, {PcKey::keypad0}},          // all: keypad keys, with Num Lock
    {57400, {PcKey::keypad1}},
    {57401, {PcKey::keypad2}},
    {57402, {PcKey::keypad3}},
    {57403, {PcKey::keypad4}},
    {57404, {PcKey::keypad5}},
    {57405, {PcKey::keypad6}},
    {57406, {PcKey::keypad7}},
    {57407, {PcKey::keypad8}},
    {57408, {PcKey::keypad9}},
    {57409, {PcKey::keypadPoint}},
    {57410, {PcKey::keypadSlash}},
    {57411, {PcKey::keypadStar}},
    {57412, {PcKey::keypadMinus}},
    {57413, {PcKey::keypadPlus}},
    {57414, {PcKey::keypadEnter}},
    {57415, {PcKey::keypadEquals}},
    {57416, {PcKey::keypadComma}},
    {57417, {PcKey::left}},             // all: keypad keys, without Num Lock
    {57418, {PcKey::right}},
    {57419, {PcKey::up}},
    {57420, {PcKey::down}},
    {57421, {PcKey::pageUp}},
    {57422, {PcKey::pageDown}},
    {57423, {PcKey::home}},
    {57424, {PcKey::end}},
    {57425, {PcKey::insert}},
    {57426, {PcKey::del}},
    {57427, {PcKey::begin}},            // also as CSI 57427~
};
// clang-format on

// The keyboard protocol's private-use numbers; a code point there that
// protocolKeys lacks is a key the PC does not have, never text.
constexpr char32_t firstPrivateUse = 0xe000;

// The keyboard protocol's own key numbers: in CSI number u, or ending in ~
// where a legacy sibling ends in a letter (keypad 5 is CSI 57427 ~).
constexpr bool isProtocolNumber(int number, char ending) {
    return ending == 'u' || (ending == '~' && number >= static_cast<int>(firstPrivateUse));
}
constexpr char32_t lastPrivateUse = 0xf8ff;

// The protocol's event types, after the modifier parameter.
constexpr int keyPressed = 1;
constexpr int keyRepeated = 2;

// A key of the US layout as the PC codes it: its character, its shifted
// character, and what Ctrl and Alt make of it. Alt+! is Alt+1, as both are
// the same key. Terminals send Ctrl+Space as NUL, that is Ctrl+@; Alt+Space
// is a plain space on the PC.
struct UsKey {
    char base;
    char shifted;
    PcCode withCtrl;
    PcCode withAlt;
};

// clang-format off
constexpr UsKey usKeys[] = {
    // key  Shift   Ctrl            Alt
    {'`',   '~',    none,           scan(41)},
    {'1',   '!',    none,           scan(120)},
    {'2',   '@',    scan(3),        scan(121)},
    {'3',   '#',    none,           scan(122)},
    {'4',   '$',    none,           scan(123)},
    {'5',   '%',    none,           scan(124)},
    {'6',   '^',    character(30),  scan(125)},
    {'7',   '&',    none,           scan(126)},
    {'8',   '*',    none,           scan(127)},
    {'9',   '(',    none,           scan(128)},
    {'0',   ')',    none,           scan(129)},
    {'-',   '_',    character(31),  scan(130)},
    {'=',   '+',    none,           scan(131)},
    {'q',   'Q',    character(17),  scan(16)},
    {'w',   'W',    character(23),  scan(17)},
    {'e',   'E',    character(5),   scan(18)},
    {'r',   'R',    character(18),  scan(19)},
    {'t',   'T',    character(20),  scan(20)},
    {'y',   'Y',    character(25),  scan(21)},
    {'u',   'U',    character(21),  scan(22)},
    {'i',   'I',    character(9),   scan(23)},
    {'o',   'O',    character(15),  scan(24)},
    {'p',   'P',    character(16),  scan(25)},
    {'[',   '{',    character(27),  scan(26)},
    {']',   '}',    character(29),  scan(27)},
    {'\\',  '|',    character(28),  scan(43)},
    {'a',   'A',    character(1),   scan(30)},
    {'s',   'S',    character(19),  scan(31)},
    {'d',   'D',    character(4),   scan(32)},
    {'f',   'F',    character(6),   scan(33)},
    {'g',   'G',    character(7),   scan(34)},
    {'h',   'H',    character(8),   scan(35)},
    {'j',   'J',    character(10),  scan(36)},
    {'k',   'K',    character(11),  scan(37)},
    {'l',   'L',    character(12),  scan(38)},
    {';',   ':',    none,           scan(39)},
    {'\'',  '"',    none,           scan(40)},
    {'z',   'Z',    character(26),  scan(44)},
    {'x',   'X',    character(24),  scan(45)},
    {'c',   'C',    character(3),   scan(46)},
    {'v',   'V',    character(22),  scan(47)},
    {'b',   'B',    character(2),   scan(48)},
    {'n',   'N',    character(14),  scan(49)},
    {'m',   'M',    character(13),  scan(50)},
    {',',   '<',    none,           scan(51)},
    {'.',   '>',    none,           scan(52)},
    {'/',   '?',    none,           scan(53)},
    {' ',   ' ',    scan(3),        character(' ')},
};
// clang-format on

struct ByteKey {
    char byte;
    KeyText key;
};

// ESC before a control byte.
// clang-format off
const ByteKey altControlKeys[] = {
    {'\x7f', extendedKey(14)},          // Alt+Backspace
    {'\r',   extendedKey(28)},          // Alt+Enter
    {'\t',   extendedKey(165)},         // Alt+Tab
};
// clang-format on

// Bytes that do not stand for themselves.
// clang-format off
const ByteKey translatedBytes[] = {
    {'\0',   extendedKey(3)},           // Ctrl+Space, Ctrl+@
    {'\n',   KeyText{'\r'}},            // tmux: keypad Enter
    {'\x7f', KeyText{'\b'}},            // Backspace
};
// clang-format on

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

// The key of the US layout that types `typed`, shifted or not.
const UsKey* usKeyTyping(char32_t typed) {
    return findIn(usKeys, [typed](const UsKey& r) {
        return static_cast<unsigned char>(r.base) == typed ||
               static_cast<unsigned char>(r.shifted) == typed;
    });
}

std::optional<KeyText> keyText(PcCode code) {
    if (code.extended) return extendedKey(code.code);
    if (code.code == 0) return std::nullopt;
    return KeyText{static_cast<char>(code.code)};
}

std::optional<KeyText> pcKeyText(KeyPress press) {
    const PcKeyCodes* row =
        findIn(pcKeyCodes, [&press](const PcKeyCodes& r) { return r.key == press.key; });
    // Alt wins over Ctrl, and Ctrl over Shift, as on the PC.
    return keyText((press.modifiers & alt)     ? row->withAlt
                   : (press.modifiers & ctrl)  ? row->withCtrl
                   : (press.modifiers & shift) ? row->shifted
                                               : row->plain);
}

// The numbers of a sequence's parameter bytes: fields split by ';', each
// of them into sub-fields by ':' ("97;5:3" is 97, then 5 and 3). Empty when
// there are more of either than any key uses, or bytes other than digits,
// ';' and ':' (private markers such as '?').
constexpr std::size_t mostFields = 3;
constexpr std::size_t mostSubFields = 3;

struct Field {
    std::array<std::optional<int>, mostSubFields> parts{};
    std::size_t count = 0;

    // An empty sub-field, or one not given, counts as `absent`.
    int value(std::size_t part, int absent) const {
        return part < count && parts[part] ? *parts[part] : absent;
    }
};

struct Parameters {
    std::array<Field, mostFields> fields{};
    std::size_t count = 0;

    // The first sub-field of a field; an empty field counts as 1.
    int value(std::size_t field) const { return field < count ? fields[field].value(0, 1) : 1; }
};

std::optional<Parameters> parseParameters(std::string_view text) {
    Parameters parameters;
    if (text.empty()) return parameters;
    // Past every code point, so that no clipped number names a key.
    constexpr int largest = 9'999'999;
    parameters.count = 1;
    Field* field = &parameters.fields[0];
    field->count = 1;
    for (const char byte : text) {
        if (byte == ';') {
            if (parameters.count == mostFields) return std::nullopt;
            field = &parameters.fields[parameters.count++];
            field->count = 1;
        } else if (byte == ':') {
            if (field->count == mostSubFields) return std::nullopt;
            ++field->count;
        } else if (byte >= '0' && byte <= '9') {
            std::optional<int>& part = field->parts[field->count - 1];
            part = std::min(largest, part.value_or(0) * 10 + (byte - '0'));
        } else {
            return std::nullopt;
        }
    }
    return parameters;
}

// The legacy forms: a number and a modifier parameter at most, no
// sub-fields but the keyboard protocol's event type after the modifiers.
bool isLegacyForm(const Parameters& parameters) {
    return parameters.count <= 2 && parameters.fields[0].count <= 1 &&
           parameters.fields[1].count <= 2;
}

// Press and repeat are keys; a release (3), which the protocol sends only
// when asked to, is none.
bool isKeyPress(const Parameters& parameters) {
    const int event = parameters.fields[1].value(1, keyPressed);
    return event == keyPressed || event == keyRepeated;
}

// Adds a modifier parameter m to a key press.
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

    const int number = parameters.value(0);
    std::optional<KeyPress> press;
    if (family != TerminalFamily::xterm && ending == '~') {
        press = keyOfNumber(shiftedFunctionKeys, number);
    }
    if (!press) press = keyOfNumber(numberedKeys, number);
    if (!press && isProtocolNumber(number, ending)) {
        press = keyOfNumber(protocolKeys, number);
    }
    if (!press) return std::nullopt;
    press->modifiers |= endingRow->modifiers;
    if (parameters.count == 2) return withModifierParameter(press, parameters.value(1));
    return press;
}

// CSI [1;m] X takes no other first parameter; SS3 [m] X has only the modifier.
std::optional<KeyPress> finalKeyPress(const Parameters& parameters, char final, bool csi) {
    std::optional<KeyPress> press =
        csi ? keyOfFinal(csiFinals, final) : keyOfFinal(ss3Finals, final);
    if (!press) return std::nullopt;
    if (csi) {
        if (parameters.count == 0) return press;
        if (parameters.value(0) != 1) return std::nullopt;
        if (parameters.count == 1) return press;
        return withModifierParameter(press, parameters.value(1));
    }
    if (parameters.count == 0) return press;
    if (parameters.count == 1) return withModifierParameter(press, parameters.value(0));
    return std::nullopt;
}

bool endsWithNumberEnding(char final) {
    return findIn(numberEndings, [final](const NumberEnding& r) { return r.ending == final; }) !=
           nullptr;
}

std::optional<KeyPress> legacyKeyPress(const Parameters& parameters, char final, bool csi,
                                       TerminalFamily family) {
    if (!isLegacyForm(parameters)) return std::nullopt;
    if (csi && endsWithNumberEnding(final)) return numberedKeyPress(parameters, final, family);
    return finalKeyPress(parameters, final, csi);
}

bool isAsciiLetter(char32_t codePoint) {
    return (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z');
}

// What a text key gives when the protocol sends it with modifiers, by its
// unshifted character. Caps Lock shifts letters, as on the PC.
std::optional<KeyText> protocolTextKey(char32_t codePoint, Modifiers modifiers) {
    const UsKey* usKey = usKeyTyping(codePoint);
    if (usKey == nullptr) {
        // The PC has no Ctrl or Alt form of a key the US layout lacks.
        if ((modifiers & (ctrl | alt)) != 0) return std::nullopt;
        const bool control = codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);
        const bool privateUse = codePoint >= firstPrivateUse && codePoint <= lastPrivateUse;
        const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
        if (control || privateUse || surrogate || codePoint > 0x10ffff) return std::nullopt;
        return characterKey(codePoint);
    }
    if ((modifiers & alt) != 0) return keyText(usKey->withAlt);
    if ((modifiers & ctrl) != 0) return keyText(usKey->withCtrl);
    bool shifted = (modifiers & shift) != 0 || static_cast<unsigned char>(usKey->base) != codePoint;
    if ((modifiers & capsLock) != 0 && isAsciiLetter(codePoint)) shifted = !shifted;
    return KeyText{shifted ? usKey->shifted : usKey->base};
}

// CSI code[:alternates] [; m[:event] [; text]] u. The code is the key's
// unshifted character or a number of protocolKeys; the alternate keys and
// the text, sent only when asked for, add nothing here.
std::optional<KeyText> protocolKey(const Parameters& parameters) {
    if (parameters.count == 0 || !parameters.fields[0].parts[0]) return std::nullopt;
    const int modifierParameter = parameters.value(1);
    if (modifierParameter < 1 || !isKeyPress(parameters)) return std::nullopt;
    const auto modifiers = static_cast<Modifiers>(modifierParameter - 1);

    const int code = *parameters.fields[0].parts[0];
    if (std::optional<KeyPress> press = keyOfNumber(protocolKeys, code)) {
        press->modifiers |= modifiers & pcModifiers;
        return pcKeyText(*press);
    }
    return protocolTextKey(static_cast<char32_t>(code), modifiers);
}

struct SequenceParts {
    bool csi;
    std::string_view body;
    char final;
};

// ESC, the introducer, parameter bytes, the final byte.
std::optional<SequenceParts> partsOf(std::string_view sequence) {
    if (sequence.size() < 3) return std::nullopt;
    return SequenceParts{sequence[1] == '[', sequence.substr(2, sequence.size() - 3),
                         sequence.back()};
}

}  // namespace

std::optional<KeyText> escapeSequenceKey(std::string_view sequence, TerminalFamily family,
                                         bool withAlt) {
    const std::optional<SequenceParts> parts = partsOf(sequence);
    if (!parts) return std::nullopt;
    if (parts->csi && parts->body == "[") {
        std::optional<KeyPress> press = keyOfFinal(linuxFunctionKeys, parts->final);
        if (!press) return std::nullopt;
        if (withAlt) press->modifiers |= alt;
        return pcKeyText(*press);
    }

    const std::optional<Parameters> parameters = parseParameters(parts->body);
    if (!parameters) return std::nullopt;
    if (parts->csi && parts->final == 'u') return protocolKey(*parameters);
    if (!isKeyPress(*parameters)) return std::nullopt;
    std::optional<KeyPress> press = legacyKeyPress(*parameters, parts->final, parts->csi, family);
    if (!press) return std::nullopt;
    if (withAlt) press->modifiers |= alt;
    return pcKeyText(*press);
}

bool isKeyboardProtocolKey(std::string_view sequence) {
    const std::optional<SequenceParts> parts = partsOf(sequence);
    if (!parts || !parts->csi) return false;
    const std::optional<Parameters> parameters = parseParameters(parts->body);
    return parameters && parameters->count > 0 &&
           isProtocolNumber(parameters->value(0), parts->final);
}

std::optional<CursorReport> cursorPositionReport(std::string_view sequence) {
    const std::optional<SequenceParts> parts = partsOf(sequence);
    if (!parts || !parts->csi || parts->final != 'R') return std::nullopt;
    const std::optional<Parameters> parameters = parseParameters(parts->body);
    if (!parameters || parameters->count != 2 || parameters->fields[0].count != 1 ||
        parameters->fields[1].count != 1) {
        return std::nullopt;
    }
    return CursorReport{parameters->value(0), parameters->value(1)};
}

std::optional<int> keyboardFlagsReport(std::string_view sequence) {
    const std::optional<SequenceParts> parts = partsOf(sequence);
    if (!parts || !parts->csi || parts->final != 'u' || !parts->body.starts_with('?')) {
        return std::nullopt;
    }
    const std::optional<Parameters> parameters = parseParameters(parts->body.substr(1));
    if (!parameters || parameters->count != 1 || parameters->fields[0].count != 1 ||
        !parameters->fields[0].parts[0]) {
        return std::nullopt;
    }
    return parameters->fields[0].parts[0];
}

std::optional<KeyText> altKey(char byte) {
    if (const UsKey* key = usKeyTyping(static_cast<unsigned char>(byte))) {
        return keyText(key->withAlt);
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
