// A screen as a terminal itself showed it, written down in the whole-screen
// fixtures' own format (tests/support/screen_fixture.h) so that it reads
// like them: '#' comment lines, a legend line, an optional cursor line,
// then 25 text rows and 25 colour rows of 80 cells each. The matrix's
// readers write it (read_screen, and the drivers that read a terminal in
// their own way); screen_check reads it.
//
// Each legend entry is a mark, '=', a foreground and '/', a background.
// A colour is a PC colour number (0 to 15, backgrounds too, for a terminal
// that shows a bright one), or one of colorDigit()'s signs for what is not
// one: '.' the terminal's default, '?' any other colour, '-' a colour the
// picture could not see. A glyph a picture could not tell is U+FFFD. The
// cursor line, for readers that can tell, is "cursor ROW;COLUMN shown" or
// "cursor ROW;COLUMN hidden".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "tests/e2e/shown_screen.h"
#include "tests/e2e/vterm_screen.h"

namespace terminals {

class DumpedScreen final : public e2e::ShownScreen {
public:
    int rows() const override { return console::screenRows; }
    int columns() const override { return console::screenColumns; }
    e2e::Cell cell(int row, int column) const override { return cells_[index(row, column)]; }

    void set(int row, int column, const e2e::Cell& cell) { cells_[index(row, column)] = cell; }

    std::optional<e2e::CursorState> cursor;

private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>(row - 1) * console::screenColumns +
               static_cast<std::size_t>(column - 1);
    }

    std::array<e2e::Cell, static_cast<std::size_t>(console::screenRows* console::screenColumns)>
        cells_{};
};

// The dump in `text`; throws std::runtime_error naming `name` and the line
// when it is malformed.
DumpedScreen parseDump(std::string_view text, std::string_view name);
// The same for the file at `path`.
DumpedScreen readDump(const std::string& path);

// The dump of the top-left 80x25 cells of `screen`, headed by `comment`
// lines, with a cursor line when `cursor` is given.
std::string formatDump(const e2e::ShownScreen& screen, std::string_view comment,
                       const std::optional<e2e::CursorState>& cursor = std::nullopt);

}  // namespace terminals
