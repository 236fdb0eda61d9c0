/*
 * Loops over the console's single-character UTF-8 functions to convert whole texts.
 */
#include "tests/support/utf8_text.h"

#include "console/utf8.h"

namespace rere::testing {

std::string utf8(std::u32string_view codePoints) {
    std::string bytes;
    for (const char32_t codePoint : codePoints) console::appendUtf8(bytes, codePoint);
    return bytes;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string codePoints;
    while (!text.empty()) {
        const console::Utf8Character character = console::readUtf8(text);
        const bool whole = character.kind == console::Utf8Character::Kind::whole;
        codePoints += whole ? character.codePoint : U'\uFFFD';
        // Stepping one byte past a bad one guarantees progress and lets a well-formed character
        // right after it still be read.
        text.remove_prefix(whole ? character.length : 1);
    }
    return codePoints;
}

}  // namespace rere::testing
