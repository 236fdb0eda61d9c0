// The dump of what a terminal showed: its format, and how screen_check
// compares it with a fixture as far as the reader could see it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "console/code_page_437.h"
#include "tests/e2e/shows_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/terminals/pane_capture.h"
#include "tests/terminals/screen_dump.h"

namespace terminals {
namespace {

using e2e::Cell;
using e2e::unknownGlyph;
using e2e::unseenColor;

DumpedScreen dumpOf(std::string_view fixture) {
    const console::CellScreen screen = rere::testing::loadScreen(fixture);
    DumpedScreen dump;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const console::Cell& cell = screen.at(row, column);
            dump.set(row, column,
                     {console::codePage437Glyph(cell.glyph), cell.foreground, cell.background});
        }
    }
    return dump;
}

TEST(ScreenDump, ReadsBackWhatItWrote) {
    DumpedScreen written = dumpOf("page_a");
    written.set(1, 1, {unknownGlyph, 2, 1});
    written.set(1, 2, {U' ', unseenColor, 1});
    written.set(1, 3, {U'x', e2e::otherColor, e2e::defaultColor});
    written.cursor = e2e::CursorState{.row = 23, .column = 1, .visible = true};
    const DumpedScreen read =
        parseDump(formatDump(written, "a comment\nof two lines", written.cursor), "dump");
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(read.cell(row, column), written.cell(row, column)) << row << ";" << column;
        }
    }
    EXPECT_EQ(read.cursor, written.cursor);
}

TEST(ScreenDump, SaysWhereItIsMalformed) {
    const std::string good = formatDump(dumpOf("start"), "");
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const Case cases[] = {
        {"no legend", replaced("legend", "legends"), "expected the legend line"},
        {"a foreground past 15", replaced("=2/1", "=16/1"), "bad legend entry"},
        {"a mark the legend lacks", replaced("|AAAA", "|ZAAA"), "colour mark not in the legend"},
        {"a row cut short", replaced("01|abc", "01|bc"), "79 cells"},
        {"a row out of order", replaced("02|", "03|"), "expected row 02|"},
        {"a bad cursor line", replaced("\n#", "\ncursor 23 1 shown\n#"), "bad cursor line"},
        {"rows missing", good.substr(0, good.find("\n25|")), "ends early"},
    };
    for (const Case& malformed : cases) {
        try {
            parseDump(malformed.text, "dump.txt");
            ADD_FAILURE() << malformed.what << ": read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(malformed.says), std::string::npos)
                << malformed.what << ": " << error.what();
            EXPECT_EQ(std::string(error.what()).rfind("dump.txt:", 0), 0u) << error.what();
        }
    }
}

// A picture cannot see a blank's foreground or a full block's background:
// such a cell is compared by the one colour it shows all over. A glyph it
// could not tell is compared by its colours alone. A dump that knows both
// colours (a terminal read by its cells) is compared in full.
TEST(ScreenDump, IsComparedAsFarAsTheReaderSawIt) {
    struct Case {
        int row;
        int column;
        Cell shown;
        bool matches;
    };
    // start: row 7 column 21 is the frame's full block, bright white on red;
    // row 8 column 22 a blank in bright white on red; column 23 "A", black
    // on red.
    const Case cases[] = {
        {7, 21, {U'\u2588', 15, unseenColor}, true},
        {7, 21, {U'\u2588', 14, unseenColor}, false},
        {8, 22, {U' ', unseenColor, 4}, true},
        {8, 22, {U'\u2588', 4, unseenColor}, true},  // looks the same
        {8, 22, {U' ', unseenColor, 0}, false},
        {8, 22, {U' ', 14, 4}, false},  // seen in full: the blank's foreground counts
        {8, 23, {unknownGlyph, 0, 4}, true},
        {8, 23, {unknownGlyph, 8, 4}, false},
        {8, 23, {U'A', 0, e2e::otherColor}, false},
        {8, 23, {U'B', 0, 4}, false},
    };
    for (const Case& shown : cases) {
        DumpedScreen dump = dumpOf("start");
        dump.set(shown.row, shown.column, shown.shown);
        EXPECT_EQ(bool(e2e::showsFixture(dump, "start")), shown.matches)
            << shown.row << ";" << shown.column << " " << e2e::colorDigit(shown.shown.foreground)
            << "/" << e2e::colorDigit(shown.shown.background);
    }
}

TEST(ScreenDump, LeavesTheFoundCellsOutWhenOnlyTheDrawnOnesCount) {
    DumpedScreen dump = dumpOf("start");
    dump.set(1, 1, {U'z', 2, 1});
    EXPECT_FALSE(e2e::showsFixture(dump, "start"));
    EXPECT_TRUE(e2e::showsFixture(dump, "start", {.cells = e2e::Cells::drawn}));
}

// As tmux prints a pane: the attributes carry over from one row to the
// next, and a row's trailing blanks in the default colours are left out.
TEST(PaneCapture, CarriesTheColoursFromRowToRow) {
    std::string capture = "\x1b[32m\x1b[44mab\x1b[97m\x1b[41m \u2588\n";
    capture += "xy\x1b[39m\x1b[49mz\n";
    for (int row = 3; row <= 25; ++row) capture += "\n";
    const DumpedScreen pane = readPaneCapture(capture);
    EXPECT_EQ(pane.cell(1, 1), (Cell{U'a', 2, 1}));
    EXPECT_EQ(pane.cell(1, 4), (Cell{U'\u2588', 15, 4}));
    EXPECT_EQ(pane.cell(2, 2), (Cell{U'y', 15, 4}));
    EXPECT_EQ(pane.cell(2, 3), (Cell{U'z', e2e::defaultColor, e2e::defaultColor}));
    EXPECT_EQ(pane.cell(2, 80), (Cell{U' ', e2e::defaultColor, e2e::defaultColor}));
    EXPECT_THROW(readPaneCapture("only\nthree\nrows\n"), std::runtime_error);
}

}  // namespace
}  // namespace terminals
