// Whole texts to and from UTF-8, for tests that write or read screens.
#pragma once

#include <string>
#include <string_view>

namespace rere::testing {

// The UTF-8 of every code point of `codePoints`.
std::string utf8(std::u32string_view codePoints);

// The code points of `text`; a byte that starts no well-formed character,
// or a character cut short at the end, comes out as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace rere::testing
