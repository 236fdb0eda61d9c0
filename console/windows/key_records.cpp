#include "console/windows/key_records.h"

#include <algorithm>
#include <cstdint>

#include "console/pc_keyboard.h"

namespace console::windows {
namespace {

struct NamedKey {
    WORD virtualKey;
    PcKey key;
};

// The keys that type no character of their own, and those whose codes
// change with Shift, Ctrl or Alt in ways the character does not show. The
// cursor keys of the keypad (Num Lock off) and those beside it differ only
// in ENHANCED_KEY, and give the same codes on the PC; Enter is the keypad's
// when ENHANCED_KEY is set.
// clang-format off
constexpr NamedKey namedKeys[] = {
    // virtual key  PC key
    {VK_F1,         PcKey::f1},
    {VK_F2,         PcKey::f2},
    {VK_F3,         PcKey::f3},
    {VK_F4,         PcKey::f4},
    {VK_F5,         PcKey::f5},
    {VK_F6,         PcKey::f6},
    {VK_F7,         PcKey::f7},
    {VK_F8,         PcKey::f8},
    {VK_F9,         PcKey::f9},
    {VK_F10,        PcKey::f10},
    {VK_F11,        PcKey::f11},
    {VK_F12,        PcKey::f12},
    {VK_HOME,       PcKey::home},
    {VK_UP,         PcKey::up},
    {VK_PRIOR,      PcKey::pageUp},
    {VK_LEFT,       PcKey::left},
    {VK_CLEAR,      PcKey::begin},
    {VK_RIGHT,      PcKey::right},
    {VK_END,        PcKey::end},
    {VK_DOWN,       PcKey::down},
    {VK_NEXT,       PcKey::pageDown},
    {VK_INSERT,     PcKey::insert},
    {VK_DELETE,     PcKey::del},
    {VK_TAB,        PcKey::tab},
    {VK_RETURN,     PcKey::enter},
    {VK_BACK,       PcKey::backspace},
    {VK_ESCAPE,     PcKey::escape},
    {VK_NUMPAD0,    PcKey::keypad0},
    {VK_NUMPAD1,    PcKey::keypad1},
    {VK_NUMPAD2,    PcKey::keypad2},
    {VK_NUMPAD3,    PcKey::keypad3},
    {VK_NUMPAD4,    PcKey::keypad4},
    {VK_NUMPAD5,    PcKey::keypad5},
    {VK_NUMPAD6,    PcKey::keypad6},
    {VK_NUMPAD7,    PcKey::keypad7},
    {VK_NUMPAD8,    PcKey::keypad8},
    {VK_NUMPAD9,    PcKey::keypad9},
    {VK_DECIMAL,    PcKey::keypadPoint},
    {VK_DIVIDE,     PcKey::keypadSlash},
    {VK_MULTIPLY,   PcKey::keypadStar},
    {VK_SUBTRACT,   PcKey::keypadMinus},
    {VK_ADD,        PcKey::keypadPlus},
    {VK_SEPARATOR,  PcKey::keypadComma},
};
// clang-format on

struct TypingKey {
    WORD virtualKey;
    char usBase;
};

// The punctuation keys by the character they type on the US layout; the
// virtual keys of letters and digits are their characters already. Used
// where Ctrl or Alt leave a record without a character.
// clang-format off
constexpr TypingKey punctuationKeys[] = {
    // virtual key      US
    {VK_OEM_3,          '`'},
    {VK_OEM_MINUS,      '-'},
    {VK_OEM_PLUS,       '='},
    {VK_OEM_4,          '['},
    {VK_OEM_6,          ']'},
    {VK_OEM_5,          '\\'},
    {VK_OEM_1,          ';'},
    {VK_OEM_7,          '\''},
    {VK_OEM_COMMA,      ','},
    {VK_OEM_PERIOD,     '.'},
    {VK_OEM_2,          '/'},
    {VK_SPACE,          ' '},
};
// clang-format on

constexpr DWORD anyAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD anyCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

Modifiers modifiersOf(DWORD state) {
    Modifiers modifiers = noModifier;
    if (state & SHIFT_PRESSED) modifiers |= shift;
    if (state & anyCtrl) modifiers |= ctrl;
    if (state & anyAlt) modifiers |= alt;
    return modifiers;
}

std::optional<PcKey> namedKey(WORD virtualKey, DWORD state) {
    const auto row = std::ranges::find(namedKeys, virtualKey, &NamedKey::virtualKey);
    if (row == std::ranges::end(namedKeys)) return std::nullopt;
    if (row->key == PcKey::enter && (state & ENHANCED_KEY)) return PcKey::keypadEnter;
    return row->key;
}

// The key of the US layout that a record stands for: by the character it
// typed, else by its virtual key.
const UsKey* usKeyOf(char32_t typed, WORD virtualKey) {
    if (typed != 0) {
        if (const UsKey* key = usKeyTyping(typed)) return key;
    }
    char base = 0;
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        base = static_cast<char>(virtualKey >= 'A' ? virtualKey - 'A' + 'a' : virtualKey);
    } else if (const auto row =
                   std::ranges::find(punctuationKeys, virtualKey, &TypingKey::virtualKey);
               row != std::ranges::end(punctuationKeys)) {
        base = row->usBase;
    }
    return base == 0 ? nullptr : usKeyTyping(static_cast<unsigned char>(base));
}

bool isControlCode(char32_t typed) { return (typed >= 1 && typed < 0x20) || typed == 0x7f; }

// A character the console typed: its code page 437 byte. Of a character
// outside the 16-bit range, which comes as two records, only the second
// gives a key, the one no binding takes.
std::optional<KeyText> typedCharacter(char32_t typed) {
    if (typed >= 0xd800 && typed < 0xdc00) return std::nullopt;
    return characterKey(typed);
}

}  // namespace

std::optional<KeyText> pcKeyOf(const KEY_EVENT_RECORD& record) {
    const char32_t typed = record.uChar.UnicodeChar;
    const WORD virtualKey = record.wVirtualKeyCode;
    if (!record.bKeyDown) {
        if (virtualKey == VK_MENU && typed != 0) return typedCharacter(typed);
        return std::nullopt;
    }
    // Ctrl+Break gives no key, whatever character a console gives it.
    if (virtualKey == VK_CANCEL) return std::nullopt;
    const DWORD state = record.dwControlKeyState;
    // AltGr is Ctrl and Alt together; where they type a character, the
    // layout made it, and the character is what counts.
    if ((state & anyAlt) && (state & anyCtrl) && typed >= 0x20) return typedCharacter(typed);
    if (const std::optional<PcKey> key = namedKey(virtualKey, state)) {
        return pcKeyText({*key, modifiersOf(state)});
    }
    if (state & anyAlt) {
        const UsKey* key = usKeyOf(typed, virtualKey);
        return key ? keyText(key->withAlt) : std::nullopt;
    }
    if (state & anyCtrl) {
        if (isControlCode(typed)) return KeyText{static_cast<char>(typed)};
        const UsKey* key = usKeyOf(typed, virtualKey);
        return key ? keyText(key->withCtrl) : std::nullopt;
    }
    // Modifier keys alone, dead keys and Pause type nothing.
    if (typed == 0) return std::nullopt;
    return typedCharacter(typed);
}

}  // namespace console::windows
