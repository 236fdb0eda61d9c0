#include "console/vt/key_sequences.h"

#include <algorithm>

#include "console/pc_keyboard.h"
#include "console/vt/control_sequence.h"
#include "console/vt/keyboard_protocol.h"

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

struct ByteKey {
    char byte;
    KeyPress press;
};

// ESC before a control byte: the key that sends the byte, with Alt.
// clang-format off
constexpr ByteKey altControlKeys[] = {
    {'\x7f', {PcKey::backspace, alt}},
    {'\r',   {PcKey::enter, alt}},
    {'\t',   {PcKey::tab, alt}},
};
// clang-format on

// Bytes that stand for a key other than their own character.
// clang-format off
constexpr ByteKey translatedBytes[] = {
    {'\n',   {PcKey::keypadEnter}},     // tmux: keypad Enter
    {'\x7f', {PcKey::backspace}},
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
    if (!press && isProtocolNumber(number, ending)) press = protocolKeyPress(number);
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

std::optional<KeyText> altKey(char byte) {
    if (const UsKey* key = usKeyTyping(static_cast<unsigned char>(byte))) {
        return keyText(key->withAlt);
    }
    if (const ByteKey* key = byteKey(altControlKeys, byte)) return pcKeyText(key->press);
    return std::nullopt;
}

KeyText plainByteKey(char byte) {
    // NUL is Ctrl+@ on the US layout, which terminals send for Ctrl+Space too.
    if (byte == '\0') return *keyText(usKeyTyping('@')->withCtrl);
    if (const ByteKey* key = byteKey(translatedBytes, byte)) return *pcKeyText(key->press);
    return KeyText{byte};
}

}  // namespace console::vt
