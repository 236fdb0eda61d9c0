// What the bytes of one key mean once KeyDecoder has cut them out of the
// input: the sequences that each family of terminals sends for a key, and
// the bytes that stand for keys of their own. A sequence in the keyboard
// protocol's form is read by keyboard_protocol.
#pragma once

#include <optional>
#include <string_view>

#include "console/text_console.h"
#include "console/vt/terminal_family.h"

namespace console::vt {

// The PC key of a complete CSI or SS3 sequence, ESC included ("\x1b[1;5D"
// is Ctrl+Left, "\x1b[99;5u" Ctrl+C), taken with Alt held when `withAlt`
// (a keyboard protocol key carries its own Alt and ignores it).
// Empty when the sequence stands for no key this keyboard has, or for a key
// released.
std::optional<KeyText> escapeSequenceKey(std::string_view sequence, TerminalFamily family,
                                         bool withAlt);

// The PC key of ESC followed by `byte`, the way terminals send Alt+key.
// Empty when the PC keyboard has no Alt form of that byte.
std::optional<KeyText> altKey(char byte);

// The PC key of a single ASCII byte that is not ESC.
KeyText plainByteKey(char byte);

}  // namespace console::vt
