#include "console/vt/key_sequences.h"

#include <algorithm>

#include "console/vt/control_sequence.h"
#include "console/vt/pc_keyboard.h"

namespace console::vt {
namespace {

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

template <std::size_t size>
std::optional<KeyPress> keyOfFinal(const FinalKey (&table)[size], char final) {
    const auto row = std::ranges::find(table, final, &FinalKey::final);
    if (row == std::ranges::end(table)) return std::nullopt;
    return row->press;
}

template <std::size_t size>
std::optional<KeyPress> keyOfNumber(const NumberedKey (&table)[size], int number) {
    const auto row = std::ranges::find(table, number, &NumberedKey::number);
    if (row == std::ranges::end(table)) return std::nullopt;
    return row->press;
}

template <std::size_t size>
const ByteKey* byteKey(const ByteKey (&table)[size], char byte) {
    const auto row = std::ranges::find(table, byte, &ByteKey::byte);
    return row == std::ranges::end(table) ? nullptr : &*row;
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
    const auto endingRow = std::ranges::find(numberEndings, ending, &NumberEnding::ending);
    if (endingRow == std::ranges::end(numberEndings) || parameters.count == 0) return std::nullopt;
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
    return std::ranges::find(numberEndings, final, &NumberEnding::ending) !=
           std::ranges::end(numberEndings);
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

    // terminology's CSI O m X reads as SS3 m X.
    const bool ss3Form = !parts->csi || parts->body.starts_with('O');
    const std::optional<Parameters> parameters =
        parseParameters(parts->csi && ss3Form ? parts->body.substr(1) : parts->body);
    if (!parameters) return std::nullopt;
    if (!ss3Form && parts->final == 'u') return protocolKey(*parameters);
    if (!isKeyPress(*parameters)) return std::nullopt;
    std::optional<KeyPress> press = legacyKeyPress(*parameters, parts->final, !ss3Form, family);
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

std::optional<KeyText> altKey(char byte) {
    if (const UsKey* key = usKeyTyping(static_cast<unsigned char>(byte))) {
        return keyText(key->withAlt);
    }
    if (const ByteKey* key = byteKey(altControlKeys, byte)) return key->key;
    return std::nullopt;
}

KeyText plainByteKey(char byte) {
    if (const ByteKey* key = byteKey(translatedBytes, byte)) return key->key;
    return KeyText{byte};
}

}  // namespace console::vt
