/*
 * Plays a terminal's byte stream into a grid of cells and turns what it does not know into test
 * failures. feed() gives each ESC to control() and any other byte to glyph(); both return the
 * index of the first byte they have not used, always further on, so the loop ends on bad input
 * too. control() moves the cursor and, through selectRendition(), sets the colours that glyph()
 * then stores with each character. Cursor and colours last from one feed() to the next, but a
 * sequence has to arrive whole within one call.
 */
#include "tests/support/tiny_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "tests/support/pc_palette.h"

namespace rere::testing {
namespace {

int pcOfSgrRgb(int red, int green, int blue) {
    const std::optional<int> color =
        pcOfVga(static_cast<std::uint32_t>(red << 16 | green << 8 | blue));
    if (!color) ADD_FAILURE() << "not a VGA colour: " << red << ";" << green << ";" << blue;
    // The failure does not stop the test, so a value is still needed: -3 is neither the default
    // (-1) nor an unwritten cell (-2).
    return color.value_or(-3);
}

}  // namespace

void TinyTerminal::feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        i = bytes[i] == '\x1b' ? control(bytes, i) : glyph(bytes, i);
    }
}

std::size_t TinyTerminal::control(std::string_view bytes, std::size_t i) {
    std::size_t at = i + 1;
    // An index: one row down; on the last row it would scroll, which this
    // terminal does not.
    if (at < bytes.size() && bytes[at] == 'D') {
        if (cursor.row == console::screenRows) ADD_FAILURE() << "scroll at byte " << i;
        cursor.row = std::min(cursor.row + 1, console::screenRows);
        return at + 1;
    }
    if (at >= bytes.size() || bytes[at] != '[') {
        ADD_FAILURE() << "ESC not followed by [ or D at byte " << i;
        return at;
    }
    ++at;
    const bool privateMode = at < bytes.size() && bytes[at] == '?';
    if (privateMode) ++at;
    // Starts with one entry, so "ESC[H" has a single parameter left out, and "ESC[;5H" gives {-1,
    // 5}: row 1 by default, column 5.
    std::vector<int> parameters{-1};  // -1: left out
    for (; at < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';');
         ++at) {
        if (bytes[at] == ';') {
            parameters.push_back(-1);
        } else {
            // The inner max turns the -1 into 0 before the first digit: "12" goes from -1 to 1 to
            // 12.
            parameters.back() = std::max(parameters.back(), 0) * 10 + (bytes[at] - '0');
        }
    }
    if (at >= bytes.size()) {
        ADD_FAILURE() << "unfinished sequence at byte " << i;
        return at;
    }
    const char final = bytes[at];
    const auto parameter = [&](std::size_t n, int byDefault) {
        return n < parameters.size() && parameters[n] >= 0 ? parameters[n] : byDefault;
    };
    if (privateMode && parameters == std::vector<int>{25} && (final == 'h' || final == 'l')) {
        cursorVisible = final == 'h';
    } else if (privateMode) {
        ADD_FAILURE() << "mode change " << parameters[0] << final;
    } else if (final == 'H') {
        cursor = {parameter(0, 1), parameter(1, 1)};
    } else if (final == 'B') {
        // A count of 0 moves by one, as a missing count does, and the move stops at the last row.
        cursor.row = std::min(cursor.row + std::max(parameter(0, 1), 1), console::screenRows);
    } else if (final == 'C') {
        cursor.column =
            std::min(cursor.column + std::max(parameter(0, 1), 1), console::screenColumns);
    } else if (final == 'm') {
        selectRendition(parameters);
    } else {
        ADD_FAILURE() << "unexpected sequence ending in " << final;
    }
    return at + 1;
}

void TinyTerminal::selectRendition(const std::vector<int>& parameters) {
    for (std::size_t n = 0; n < parameters.size(); ++n) {
        // A parameter left out counts as 0, so a bare "ESC[m" resets everything.
        const int p = std::max(parameters[n], 0);
        if (p == 0) {
            setForeground_ = background = -1;
            bold_ = false;
        } else if (p == 22) {
            bold_ = false;
        } else if (p >= 30 && p <= 37) {
            setForeground_ = pcOfAnsi(p - 30);
            foregroundByNumber_ = true;
        } else if (p >= 90 && p <= 97) {
            setForeground_ = pcOfAnsi(p - 90 + 8);
            foregroundByNumber_ = true;
            // Outlasts this colour: after SGR 97, SGR 34 (blue, PC colour 1) shows as 1 + 8 = 9
            // until SGR 0 or 22.
            bold_ = true;
        } else if (p >= 40 && p <= 47) {
            background = pcOfAnsi(p - 40);
        } else if ((p == 38 || p == 48) && n + 4 < parameters.size() && parameters[n + 1] == 2) {
            const int color = pcOfSgrRgb(parameters[n + 2], parameters[n + 3], parameters[n + 4]);
            if (p == 38) {
                setForeground_ = color;
                foregroundByNumber_ = false;
            } else {
                background = color;
            }
            // Together with the loop's own step this passes all five parameters of 38;2;r;g;b, so
            // the colour values are not taken for SGR codes.
            n += 4;
        } else {
            ADD_FAILURE() << "unexpected SGR " << p;
        }
    }
    // Worked out once the whole sequence is read, so the order of bold and colour within it does
    // not matter. The range test leaves out the default, a failed colour and the ones already
    // bright.
    const bool brightened =
        bold_ && foregroundByNumber_ && setForeground_ >= 0 && setForeground_ < 8;
    foreground = brightened ? setForeground_ + 8 : setForeground_;
}

std::size_t TinyTerminal::glyph(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x20 || lead == 0x7f) {
        ADD_FAILURE() << "control byte " << int{lead} << " at byte " << i;
        return i + 1;
    }
    const console::Utf8Character character = console::readUtf8(bytes.substr(i));
    if (character.kind != console::Utf8Character::Kind::whole) {
        ADD_FAILURE() << "not UTF-8 at byte " << i;
        return i + 1;
    }
    const std::optional<std::uint8_t> byte = console::codePage437Byte(character.codePoint);
    if (!byte) {
        ADD_FAILURE() << "not a code page 437 glyph: U+" << std::hex
                      << static_cast<std::uint32_t>(character.codePoint);
    }
    // A glyph that failed is still stored, as '?', and the cursor still moves, so one bad
    // character does not shift the rest of the row.
    cells_[console::cellIndex(cursor.row, cursor.column)] = {byte.value_or('?'), foreground,
                                                             background};
    if (cursor.column < console::screenColumns) ++cursor.column;
    return i + character.length;
}

}  // namespace rere::testing
