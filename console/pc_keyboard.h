// The PC keyboard as its BIOS reports keys: the codes each key gives alone
// and with Shift, Ctrl or Alt, and the keys of the US layout. Terminals and
// the Windows console name keys in their own ways; this is what every way
// ends up as.
#pragma once

#include <cstdint>
#include <optional>

#include "console/text_console.h"

namespace console {

// The keys that terminals send as escape sequences.
// clang-format off
enum class PcKey {
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, pageUp, left, begin, right, end, down, pageDown, insert, del,
    tab, enter, backspace, escape,
    keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
    keypadPoint, keypadSlash, keypadStar, keypadMinus, keypadPlus, keypadEnter, keypadEquals,
    keypadComma,
};
// clang-format on

// Modifier bits as xterm and the keyboard protocol number them; their
// parameter m is 1 + these bits. Meta (xterm's 8), Super, Hyper and Num Lock
// have no PC counterpart and are ignored; Caps Lock only shifts letters.
using Modifiers = unsigned;
inline constexpr Modifiers noModifier = 0;
inline constexpr Modifiers shift = 1;
inline constexpr Modifiers alt = 2;
inline constexpr Modifiers ctrl = 4;
inline constexpr Modifiers capsLock = 64;
inline constexpr Modifiers pcModifiers = shift | alt | ctrl;

struct KeyPress {
    PcKey key;
    Modifiers modifiers = noModifier;
};

// What the PC reports for a key press; empty where it reports nothing.
// Alt wins over Ctrl, and Ctrl over Shift, as on the PC.
std::optional<KeyText> pcKeyText(KeyPress press);

// One column of the PC key code table: a character for an ordinary key, or
// a scan code that follows NUL for an extended key. A character of 0 stands
// for no key: the PC gives none for this key with this modifier.
struct PcCode {
    bool extended;
    std::uint8_t code;
};

// The key text of a code; empty where the PC gives no key.
std::optional<KeyText> keyText(PcCode code);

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

// The key of the US layout that types `typed`, shifted or not; null when
// no key of the layout types it.
const UsKey* usKeyTyping(char32_t typed);

// The key of a character typed as text: its code page 437 byte. Text is
// never a control key, so the glyphs of bytes 0 to 31 and 127 (the arrow
// of byte 27 among them) give, like every character that code page 437
// lacks, a key that no binding of the program takes.
KeyText characterKey(char32_t codePoint);

}  // namespace console
