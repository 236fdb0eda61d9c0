#include "console/code_page_437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/utf8.h"

namespace console {
namespace {

// Laid out like the code page chart: one row per high nibble.
// clang-format off
constexpr std::array<char32_t, 256> glyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',  // 0x
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',  // 1x
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',  // 2x
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',  // 3x
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',  // 4x
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',  // 5x
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',  // 6x
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',  // 7x
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',  // 8x
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  // 9x
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',  // Ax
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',  // Bx
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',  // Cx
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',  // Dx
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',  // Ex
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00a0',  // Fx
};
// clang-format on

// clang-format off
constexpr std::array<char, 256> standIns = {
    ' ', 'o', 'o', '*', '*', '*', '*', '*', '#', 'o', '#', '*', '*', '*', '*', '*',  // 0x
    '>', '<', '|', '!', 'P', 'S', '-', '|', '^', 'v', '>', '<', 'L', '-', '^', 'v',  // 1x
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',  // 2x
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',  // 3x
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',  // 4x
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',  // 5x
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',  // 6x
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', '^',  // 7x
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 8x
    'E', 'e', 'E', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // 9x
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '%', '%', '!', '<', '>',  // Ax
    '#', '#', '#', '|', '+', '+', '+', '+', '+', '+', '|', '+', '+', '+', '+', '+',  // Bx
    '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '=', '+', '+',  // Cx
    '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '#', '_', '|', '|', '"',  // Dx
    'a', 'B', 'G', 'p', 'E', 'o', 'u', 't', 'O', 'O', 'O', 'd', '8', 'o', 'e', 'n',  // Ex
    '=', '+', '>', '<', '(', ')', '/', '~', 'o', '.', '.', 'v', 'n', '2', '#', ' ',  // Fx
};
// clang-format on

// Unicode to byte, sorted by code point for a binary search. Byte 0 is left
// out: a typed space is byte 32.
constexpr auto byCodePoint = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 256> table{};
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = {glyphs[byte], static_cast<std::uint8_t>(byte)};
    }
    // Bytes 0 and 32 both show a space, so both pairs would hold code point 32, and the search for
    // {32, 0} would stop at byte 0. With code point 0 the pair sorts to the front, where
    // codePage437Byte never looks, and a space gives 32.
    table[0].first = 0;
    std::sort(table.begin(), table.end());
    return table;
}();

}  // namespace

char32_t codePage437Glyph(std::uint8_t byte) { return glyphs[byte]; }

char asciiStandIn(std::uint8_t byte) { return standIns[byte]; }

// In UTF-8, byte 5 becomes the three bytes E2 99 A3; without it, the same byte becomes a single
// '*'.
std::string glyphText(std::uint8_t byte, bool utf8) {
    if (utf8) {
        std::string text;
        appendUtf8(text, codePage437Glyph(byte));
        return text;
    }
    const bool printableAscii = byte >= 0x20 && byte <= 0x7e;
    return std::string(1, printableAscii ? static_cast<char>(byte) : asciiStandIn(byte));
}

std::optional<std::uint8_t> codePage437Byte(char32_t codePoint) {
    if (codePoint == 0) return std::nullopt;
    // Pairs compare by code point first and byte second, so pairing the code point with 0, the
    // smallest byte, lands on its entry whatever byte that holds: {0xE9, 0} finds {0xE9, 0x82}.
    const auto found = std::lower_bound(byCodePoint.begin(), byCodePoint.end(),
                                        std::pair<char32_t, std::uint8_t>{codePoint, 0});
    // The search returns the first entry not below the wanted one, which may be another character:
    // U+20AC lands on U+2190, byte 0x1B. Above the largest code point it returns the end, so that
    // test must come before the dereference.
    if (found == byCodePoint.end() || found->first != codePoint) return std::nullopt;
    return found->second;
}

}  // namespace console
