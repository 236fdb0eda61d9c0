/*
 * Flattens a cell grid to text row by row; colour counts only in telling untouched cells, which
 * become blanks, from drawn ones.
 */
#include "tests/support/plain_text.h"

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "tests/support/found_screen.h"

namespace rere::testing {

std::string plainTextOf(const console::CellScreen& screen, bool utf8) {
    std::string text;
    for (int row = 1; row <= console::screenRows; ++row) {
        std::string line;
        for (int column = 1; column <= console::screenColumns; ++column) {
            const console::Cell& cell = screen.at(row, column);
            if (inFoundColors(cell)) {
                line += ' ';
            } else if (utf8) {
                console::appendUtf8(line, console::codePage437Glyph(cell.glyph));
            } else {
                line += console::asciiStandIn(cell.glyph);
            }
        }
        // On a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so just the
        // line feed is added.
        text += line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
    }
    return text;
}

}  // namespace rere::testing
