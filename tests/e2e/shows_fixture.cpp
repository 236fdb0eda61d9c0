/*
 * Checks a terminal screen against a stored one and builds the test's failure message.
 * showsFixture walks the fixture row by row, turns each cell into what the terminal should show,
 * and asks compares whether the cell counts and looksLike whether the shown one matches. Only for
 * a row it reports does it read the terminal again, through shownRow, to print both side by side.
 * Rows and columns count from 1, and the loaded fixtures are the only state kept between calls.
 */
#include "tests/e2e/shows_fixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "tests/support/found_screen.h"
#include "tests/support/screen_fixture.h"

namespace e2e {
namespace {

constexpr int maxRowsListed = 6;

// Each fixture is read once for the whole run: a wait checks it whenever
// bytes arrive.
const console::CellScreen& fixtureScreen(std::string_view name) {
    // Map nodes do not move, so references handed out earlier stay valid as more fixtures load.
    // std::less<> lets find take the string_view without building a string.
    static std::map<std::string, console::CellScreen, std::less<>> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end()) {
        found = loaded.emplace(std::string(name), rere::testing::loadScreen(name)).first;
    }
    return found->second;
}

Cell shownAs(const console::Cell& cell, Glyphs glyphs) {
    const char32_t glyph = glyphs == Glyphs::unicode ? console::codePage437Glyph(cell.glyph)
                                                     : console::asciiStandIn(cell.glyph);
    return {glyph, cell.foreground, cell.background};
}

struct RowLines {
    std::string text;
    std::string foregrounds;
    std::string backgrounds;
};

// The one colour a cell shows all over, if it shows one: a blank its
// background, a full block its foreground.
std::optional<int> solidColor(const Cell& cell) {
    if (cell.glyph == U' ') return cell.background;
    if (cell.glyph == U'\u2588') return cell.foreground;
    return std::nullopt;
}

// A cell with an unseen colour matches by the colour that fills it: a blank on 4 equals a full
// block of 4, but not a letter, for which solidColor gives nothing.
bool looksLike(const Cell& shown, const Cell& expected) {
    if (shown.foreground == unseenColor || shown.background == unseenColor) {
        const std::optional<int> color = solidColor(shown);
        return color && color == solidColor(expected);
    }
    if (shown.glyph == unknownGlyph) {
        return shown.foreground == expected.foreground && shown.background == expected.background;
    }
    return shown == expected;
}

RowLines shownRow(const ShownScreen& screen, int row, int lastColumn) {
    RowLines lines;
    for (int column = 1; column <= lastColumn; ++column) {
        const Cell cell = screen.cell(row, column);
        console::appendUtf8(lines.text, cell.glyph);
        lines.foregrounds += colorDigit(cell.foreground);
        lines.backgrounds += colorDigit(cell.background);
    }
    return lines;
}

// For drawn the inner comparison is false == inFoundColors, which picks the cells outside the
// found colours; for found it is true == inFoundColors.
bool compares(const console::Cell& cell, Cells cells) {
    return cells == Cells::all || (cells == Cells::found) == rere::testing::inFoundColors(cell);
}

std::string sideBySide(const char* label, const RowLines& lines) {
    return std::string("    ") + label + " |" + lines.text + "| fg |" + lines.foregrounds +
           "| bg |" + lines.backgrounds + "|\n";
}

}  // namespace

::testing::AssertionResult showsFixture(const ShownScreen& screen, std::string_view fixture,
                                        Compared compared) {
    const console::CellScreen& expected = fixtureScreen(fixture);
    // By default a 100x40 terminal is compared over rows 1 to 25 and columns 1 to 80. A row range
    // wholly below a small screen compares nothing and passes.
    const int lastRow = std::min(compared.lastRow, screen.rows());
    const int lastColumn = std::min(console::screenColumns, screen.columns());
    std::string report;
    int differingRows = 0;
    for (int row = compared.firstRow; row <= lastRow; ++row) {
        RowLines want;
        std::string marks;
        bool differs = false;
        for (int column = 1; column <= lastColumn; ++column) {
            const console::Cell& cell = expected.at(row, column);
            const Cell shown = shownAs(cell, compared.glyphs);
            console::appendUtf8(want.text, shown.glyph);
            want.foregrounds += colorDigit(shown.foreground);
            want.backgrounds += colorDigit(shown.background);
            const bool wrong =
                compares(cell, compared.cells) && !looksLike(screen.cell(row, column), shown);
            marks += wrong ? '^' : ' ';
            differs = differs || wrong;
        }
        // The count goes up only for a differing row, since || stops early on the others. The
        // seventh such row is counted but not listed.
        if (!differs || ++differingRows > maxRowsListed) continue;
        const RowLines got = shownRow(screen, row, lastColumn);
        // The marks are indented by fourteen: four spaces, the eight-character label and " |", so
        // each ^ falls under its cell.
        report += "  row " + std::to_string(row) + "\n" + sideBySide("fixture ", want) +
                  sideBySide("terminal", got) + "              " + marks + "\n";
    }
    if (differingRows == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differingRows << " rows differ from " << fixture << ".txt (colours as hex digits, "
           << "'.' the terminal's default, '-' not seen, '?' any other; '^' under each differing "
              "cell)\n"
           << report;
}

}  // namespace e2e
