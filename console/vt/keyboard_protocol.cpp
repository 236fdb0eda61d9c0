#include "console/vt/keyboard_protocol.h"

#include <algorithm>

namespace console::vt {
namespace {

struct NumberedKey {
    int number;
    KeyPress press;
};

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

// The protocol's private-use numbers; a code point there that protocolKeys
// lacks is a key the PC does not have, never text.
constexpr char32_t firstPrivateUse = 0xe000;
constexpr char32_t lastPrivateUse = 0xf8ff;

// The protocol's event types, after the modifier parameter.
constexpr int keyPressed = 1;
constexpr int keyRepeated = 2;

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

}  // namespace

bool isProtocolNumber(int number, char ending) {
    return ending == 'u' || (ending == '~' && number >= static_cast<int>(firstPrivateUse));
}

std::optional<KeyPress> protocolKeyPress(int number) {
    const auto row = std::ranges::find(protocolKeys, number, &NumberedKey::number);
    if (row == std::ranges::end(protocolKeys)) return std::nullopt;
    return row->press;
}

bool isKeyPress(const Parameters& parameters) {
    const int event = parameters.fields[1].value(1, keyPressed);
    return event == keyPressed || event == keyRepeated;
}

// The alternate keys and the text, sent only when asked for, add nothing
// here.
std::optional<KeyText> protocolKey(const Parameters& parameters) {
    if (parameters.count == 0 || !parameters.fields[0].parts[0]) return std::nullopt;
    const int modifierParameter = parameters.value(1);
    if (modifierParameter < 1 || !isKeyPress(parameters)) return std::nullopt;
    const auto modifiers = static_cast<Modifiers>(modifierParameter - 1);

    const int code = *parameters.fields[0].parts[0];
    if (std::optional<KeyPress> press = protocolKeyPress(code)) {
        press->modifiers |= modifiers & pcModifiers;
        return pcKeyText(*press);
    }
    return protocolTextKey(static_cast<char32_t>(code), modifiers);
}

bool isKeyboardProtocolKey(std::string_view sequence) {
    const std::optional<SequenceParts> parts = partsOf(sequence);
    if (!parts || !parts->csi) return false;
    const std::optional<Parameters> parameters = parseParameters(parts->body);
    return parameters && parameters->count > 0 &&
           isProtocolNumber(parameters->value(0), parts->final);
}

}  // namespace console::vt
