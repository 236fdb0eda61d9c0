// Code page 437, the character set of the PC text screen, as Unicode, and
// ASCII stand-ins for terminals whose character set is not Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace console {

// The glyph of each byte, the control range included: 5 is the club suit.
char32_t codePage437Glyph(std::uint8_t byte);

// A printable ASCII character that looks most like the byte's glyph.
char asciiStandIn(std::uint8_t byte);

// The byte's glyph as text in a character set: its UTF-8, or else its
// ASCII stand-in.
std::string glyphText(std::uint8_t byte, bool utf8);

// The byte whose glyph is `codePoint`, if code page 437 has one.
std::optional<std::uint8_t> codePage437Byte(char32_t codePoint);

}  // namespace console
