#include "console/utf8.h"

#include <cstdint>

namespace console {
namespace {

// The length of the character that `lead` starts, or 0 when it starts
// none (continuation bytes, C0 and C1 leads of overlong forms, F5 to FF).
std::size_t lengthFromLead(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// The second byte also rules out overlong forms, surrogates and code
// points past U+10FFFF.
bool continuesCharacter(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
    std::uint8_t lowest = 0x80;
    std::uint8_t highest = 0xbf;
    if (index == 1) {
        if (lead == 0xe0) lowest = 0xa0;
        if (lead == 0xed) highest = 0x9f;
        if (lead == 0xf0) lowest = 0x90;
        if (lead == 0xf4) highest = 0x8f;
    }
    return byte >= lowest && byte <= highest;
}

}  // namespace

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

Utf8Character readUtf8(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    const std::size_t length = lengthFromLead(lead);
    if (length == 0) return {Utf8Character::Kind::invalid};
    // The lead byte keeps the bits under its length marker.
    char32_t codePoint = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == text.size()) return {Utf8Character::Kind::cutShort, 0, i};
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (!continuesCharacter(lead, i, byte)) return {Utf8Character::Kind::invalid};
        codePoint = codePoint << 6 | (byte & 0x3f);
    }
    return {Utf8Character::Kind::whole, codePoint, length};
}

}  // namespace console
