#include "console/utf8.h"

namespace console {

void appendUtf8(std::string& out, char32_t codePoint) {
    const auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xc0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3f));
    } else if (codePoint < 0x10000) {
        put(0xe0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3f));
        put(0x80 | (codePoint & 0x3f));
    } else {
        put(0xf0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3f));
        put(0x80 | ((codePoint >> 6) & 0x3f));
        put(0x80 | (codePoint & 0x3f));
    }
}

std::string utf8(std::u32string_view codePoints) {
    std::string bytes;
    for (const char32_t codePoint : codePoints) appendUtf8(bytes, codePoint);
    return bytes;
}

std::size_t utf8CharacterLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
}

char32_t utf8CodePoint(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    // The lead byte keeps the bits under its length marker.
    char32_t codePoint = character.size() == 1 ? lead : lead & (0x7f >> character.size());
    for (std::size_t k = 1; k < character.size(); ++k) {
        codePoint = codePoint << 6 | (static_cast<unsigned char>(character[k]) & 0x3f);
    }
    return codePoint;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string codePoints;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8CharacterLength(lead);
        if (at + length > text.size()) {
            codePoints += U'\uFFFD';
            break;
        }
        codePoints += utf8CodePoint(text.substr(at, length));
        at += length;
    }
    return codePoints;
}

}  // namespace console
