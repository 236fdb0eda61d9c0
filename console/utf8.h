// UTF-8, the way the terminal and the screen fixtures write text. Decoding
// here is for text known to be well formed (what this program and its tests
// write themselves); input from a terminal goes through the key decoder,
// which checks every byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Appends the UTF-8 of `codePoint` (up to U+10FFFF) to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

// The UTF-8 of every code point of `codePoints`.
std::string utf8(std::u32string_view codePoints);

// How many bytes the character that `lead` starts takes.
std::size_t utf8CharacterLength(unsigned char lead);

// The code point of one whole, well-formed UTF-8 character.
char32_t utf8CodePoint(std::string_view character);

// The code points of well-formed UTF-8 `text`. Nothing is checked; a
// character cut short at the end comes out as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace console
