// What the bytes of one key mean once KeyDecoder has cut them out of the
// input: the tables that map terminal sequences and bytes to PC keys.
#pragma once

#include <optional>
#include <string_view>

#include "console/text_console.h"
#include "console/tty/key_decoder.h"

namespace console {

// The PC key of a complete CSI or SS3 sequence, ESC included ("\x1b[1;5D"
// is Ctrl+Left, "\x1b[99;5u" Ctrl+C), taken with Alt held when `withAlt`
// (a keyboard protocol key carries its own Alt and ignores it).
// Empty when the sequence stands for no key this keyboard has, or for a key
// released.
std::optional<KeyText> escapeSequenceKey(std::string_view sequence, TerminalFamily family,
                                         bool withAlt);

// Whether a complete sequence is a key in the keyboard protocol's form,
// CSI number u or CSI number ~ with one of the protocol's own numbers,
// which carries Alt among its modifiers: no terminal sends ESC before it
// for Alt.
bool isKeyboardProtocolKey(std::string_view sequence);

// The row and column of a complete `CSI row;column R`.
std::optional<CursorReport> cursorPositionReport(std::string_view sequence);

// The flags of a complete `CSI ? flags u`, the keyboard protocol's answer
// to its query `CSI ? u`.
std::optional<int> keyboardFlagsReport(std::string_view sequence);

// The PC key of ESC followed by `byte`, the way terminals send Alt+key.
// Empty when the PC keyboard has no Alt form of that byte.
std::optional<KeyText> altKey(char byte);

// The PC key of a single ASCII byte that is not ESC.
KeyText plainByteKey(char byte);

// The key of a character typed as text: its code page 437 byte. Text is
// never a control key, so the glyphs of bytes 0 to 31 and 127 (the arrow
// of byte 27 among them) give, like every character that code page 437
// lacks, a key that no binding of the program takes.
KeyText characterKey(char32_t codePoint);

}  // namespace console
