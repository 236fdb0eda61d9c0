/*
 * Renders a screen's cells as lines of text, either from a given screen or from one a program
 * leaves after scripted keys.
 */
#include "console/screen_text.h"

#include "console/cell_console.h"
#include "console/code_page_437.h"
#include "console/memory_console.h"

namespace console {

std::string screenText(const CellScreen& screen, bool utf8) {
    std::string text;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            text += glyphText(screen.at(row, column).glyph, utf8);
        }
        // The previous row's line feed stops the search; on a blank first row npos + 1 wraps to 0
        // and clears the text.
        text.erase(text.find_last_not_of(' ') + 1);
        text += '\n';
    }
    return text;
}

std::string textAfterKeys(void (*program)(TextConsole&), std::string_view keys, bool utf8) {
    MemoryConsole console;
    runToTheEnd(program, console, keys);
    return screenText(console.screen(), utf8);
}

}  // namespace console
