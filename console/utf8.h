// UTF-8, both ways: what the frame encoder writes, and the one reading of
// it that checks every byte, which the key decoder uses on what a terminal
// sends and the tests use on what they read back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Appends the UTF-8 of `codePoint` (up to U+10FFFF) to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

struct Utf8Character {
    enum class Kind {
        whole,     // a well-formed character of `length` bytes
        cutShort,  // the text ends inside what may still be one
        invalid,   // the first byte starts no well-formed character
    };
    Kind kind;
    char32_t codePoint = 0;  // for whole
    std::size_t length = 1;  // for whole; for cutShort the bytes there are
};

// The character at the start of non-empty `text`. Overlong forms,
// surrogates, code points past U+10FFFF, stray continuation bytes and a
// lead byte followed by anything but its continuation are invalid.
Utf8Character readUtf8(std::string_view text);

}  // namespace console
