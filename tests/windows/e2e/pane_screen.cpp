/*
 * Replays captured terminal text into a cell screen: a line feed starts the next row, a colour
 * sequence changes the pen, and anything else is put down as a character in the pen's colours. The
 * pen carries over line ends, as only a sequence changes it. Text beyond the 80x25 is still
 * parsed, so that its colour changes count, but is not stored.
 */
#include "tests/windows/e2e/pane_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "tests/support/pc_palette.h"

namespace rere::windows_e2e {
namespace {

using console::CellColor;

struct Pen {
    CellColor foreground = console::pc::lightGrey;
    CellColor background = console::pc::black;
};

void selectRendition(std::string_view parameters, Pen& pen) {
    // Starting with one zero makes an empty list, as in ESC[m, a reset; "31;44" gives 31 and 44.
    // Only digits and semicolons are expected.
    std::vector<int> numbers{0};
    for (const char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    // Order matters: "31;0;44" ends with the default foreground, because the 0 undoes the 31.
    for (const int n : numbers) {
        if (n == 0) {
            pen = {};
        } else if (n >= 30 && n <= 37) {
            pen.foreground = static_cast<CellColor>(testing::pcOfAnsi(n - 30));
        } else if (n >= 90 && n <= 97) {
            // The bright colours follow the eight dark ones, so 93 asks for ANSI colour 11.
            pen.foreground = static_cast<CellColor>(testing::pcOfAnsi(n - 90 + 8));
        } else if (n == 39) {
            pen.foreground = console::pc::lightGrey;
        } else if (n >= 40 && n <= 47) {
            pen.background = static_cast<CellColor>(testing::pcOfAnsi(n - 40));
        } else if (n == 49) {
            pen.background = console::pc::black;
        } else {
            // Bright backgrounds, 100 to 107, land here too, as do bold and underline.
            ADD_FAILURE() << "an attribute the PC has not: SGR " << n;
        }
    }
}

}  // namespace

console::CellScreen paneScreen(std::string_view capture) {
    console::CellScreen screen;
    Pen pen;
    int row = 1;
    int column = 1;
    for (std::size_t at = 0; at < capture.size();) {
        if (capture[at] == '\n') {
            ++row;
            column = 1;
            ++at;
        } else if (capture[at] == '\x1b' && capture.substr(at, 2) == "\x1b[") {
            const std::size_t end = capture.find('m', at);
            // A sequence cut off before its 'm' ends the reading; the cells placed so far are
            // kept.
            if (end == std::string_view::npos) break;
            selectRendition(capture.substr(at + 2, end - at - 2), pen);
            at = end + 1;
        } else {
            const console::Utf8Character character = console::readUtf8(capture.substr(at));
            const bool whole = character.kind == console::Utf8Character::Kind::whole;
            const std::optional<std::uint8_t> glyph =
                whole ? console::codePage437Byte(character.codePoint) : std::nullopt;
            if (row <= console::screenRows && column <= console::screenColumns) {
                screen.setFound(row, column, {glyph.value_or('?'), pen.foreground, pen.background});
            }
            ++column;
            // Bytes that form no whole character are passed one at a time, each taking a column as
            // '?', so reading picks up again at the next byte.
            at += whole ? character.length : 1;
        }
    }
    return screen;
}

}  // namespace rere::windows_e2e
