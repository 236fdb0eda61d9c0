/*
 * Converts between an 80x25 CellScreen and its text fixture, and compares two screens cell by
 * cell. Writing first walks the whole screen to give each colour pair a mark, then puts out
 * comments, legend, text rows and colour rows. Reading takes the same parts in the same order
 * through one FixtureReader that only moves forward, so the calls on it must follow the file's
 * layout. The table of known pairs keeps marks alike from fixture to fixture, but a loaded file is
 * decoded by its own legend alone.
 */
#include "tests/support/screen_fixture.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "tests/support/found_screen.h"
#include "tests/support/test_data.h"
#include "tests/support/utf8_text.h"

namespace rere::testing {

using console::Cell;
using console::CellColor;
using console::CellScreen;
using console::screenColumns;
using console::screenRows;

namespace {

using ColorPair = std::pair<CellColor, CellColor>;

// The legend characters every fixture uses for the pairs the screen shows;
// any other pair gets a spare character when written.
struct LegendEntry {
    // Must not be '?', which knownMark() returns for a pair outside the table, nor a character of
    // spareMarks.
    char mark;
    ColorPair colors;
};
// clang-format off
constexpr LegendEntry knownPairs[] = {
    {'.', {foundForeground, foundBackground}},  // the found screen: green on blue
    {'W', {15, 4}},   // bright white on red
    {'Y', {14, 4}},   // yellow on red
    {'k', {0, 4}},    // black on red
    {'g', {7, 4}},    // light grey on red
    {'d', {8, 4}},    // dark grey on red
    {'K', {0, 0}},    // black on black
    {'c', {11, 0}},   // light cyan on black
    {'w', {15, 0}},   // bright white on black
    {'L', {7, 0}},    // light grey on black
};
// clang-format on
// " W=15/4", as the legend line writes a pair.
std::string legendEntry(char mark, ColorPair pair) {
    return std::string(" ") + mark + "=" + std::to_string(pair.first) + "/" +
           std::to_string(pair.second);
}

// K, L, W and Y are left out because knownPairs uses them; a mark standing for two pairs would
// make the legend ambiguous. A new entry in knownPairs has to have its mark taken out of here.
constexpr std::string_view spareMarks = "0123456789ABCDEFGHIJMNOPQRSTUVXZ";

// Both lines start with '#', so the reader skips them as comments. The lower one has three
// characters before its first digit, as many as a row label, which puts each digit over its
// column.
constexpr std::string_view ruler =
    "#         1         2         3         4         5         6         7         8\n"
    "#  12345678901234567890123456789012345678901234567890123456789012345678901234567890\n";

std::string screensDir() { return testDataPath("screens/"); }

std::string glyphText(std::uint8_t glyph) {
    std::string text;
    console::appendUtf8(text, console::codePage437Glyph(glyph));
    return text;
}

// Padded to two digits, so that the label is three characters wide for every row: row 7 gives
// "07|", row 12 "12|". The reader demands this exact label, which also catches rows that are
// missing or out of order.
std::string rowLabel(int row) {
    return std::string(row < 10 ? "0" : "") + std::to_string(row) + "|";
}

std::string textRow(const CellScreen& screen, int row) {
    std::string line = rowLabel(row);
    for (int column = 1; column <= screenColumns; ++column)
        line += glyphText(screen.at(row, column).glyph);
    return line + "|";
}

// The '?' is a signal as much as a mark: formatScreen() takes it to mean that the pair needs a
// spare character's legend entry.
char knownMark(ColorPair colors) {
    for (const LegendEntry& entry : knownPairs) {
        if (entry.colors == colors) return entry.mark;
    }
    return '?';
}

ColorPair colorsOf(const Cell& cell) { return {cell.foreground, cell.background}; }

// A pair without an entry in `marks` comes out as '?'. That happens for sameCells(), which passes
// only the known pairs; formatScreen() has added every pair of its screen beforehand.
std::string colorRow(const CellScreen& screen, int row, const std::map<ColorPair, char>& marks) {
    std::string line = rowLabel(row);
    for (int column = 1; column <= screenColumns; ++column) {
        const auto found = marks.find(colorsOf(screen.at(row, column)));
        line += found == marks.end() ? '?' : found->second;
    }
    return line + "|";
}

// Glyph 65 in bright white on red reads "'A' (65) 15/4"; the number tells apart glyphs that look
// alike when printed.
std::string describe(const Cell& cell) {
    // Appended rather than added to a literal: g++ 12 at -O2 takes
    // "'" + std::string for an overlapping copy (a false -Wrestrict).
    std::string text = "'";
    text += glyphText(cell.glyph);
    text += "' (" + std::to_string(cell.glyph) + ") " + std::to_string(cell.foreground) + "/" +
            std::to_string(cell.background);
    return text;
}

std::map<ColorPair, char> knownMarks() {
    std::map<ColorPair, char> marks;
    for (const LegendEntry& entry : knownPairs) marks[entry.colors] = entry.mark;
    return marks;
}

// Hands out a fixture's meaningful lines one after another and keeps count of where it is, so that
// each error can name the file and line.
class FixtureReader {
public:
    explicit FixtureReader(std::string path) : path_(std::move(path)), in_(path_) {
        if (!in_) throw std::runtime_error("cannot open " + path_);
    }

    // The next line that is not a comment or empty.
    std::string next() {
        std::string line;
        while (std::getline(in_, line)) {
            // Counted before the test below, so that skipped comments and empty lines still count
            // and the number matches what an editor shows.
            ++lineNumber_;
            if (!line.empty() && line.front() != '#') return line;
        }
        fail("ends early");
    }

    // The 80 cells of a row line "NN|...|" as code points.
    std::u32string rowCells(int row) {
        const std::string line = next();
        const std::string label = rowLabel(row);
        // next() never returns an empty line, so back() is valid. A bare "07|" passes this test
        // with its one bar serving as both; the length below then wraps around, substr() clamps it
        // to an empty text, and the cell count rejects the row.
        if (line.rfind(label, 0) != 0 || line.back() != '|') fail("expected row " + label + "...|");
        std::u32string cells =
            decodeUtf8(std::string_view(line).substr(label.size(), line.size() - label.size() - 1));
        // Counted in code points, since a block glyph takes several bytes in UTF-8. A malformed
        // byte has become U+FFFD and counts as one cell.
        if (cells.size() != static_cast<std::size_t>(screenColumns)) {
            fail("row has " + std::to_string(cells.size()) + " cells, not 80");
        }
        return cells;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(path_ + ":" + std::to_string(lineNumber_) + ": " + what);
    }

private:
    // Has to stay declared before in_: members are initialised in the order of declaration, and
    // in_ opens the file by this string.
    std::string path_;
    std::ifstream in_;
    int lineNumber_ = 0;
};

// Splits the line at blanks, so a blank can never be a mark. In "W=15/4" the first character is
// the mark, and the rest is read as '=', 15, '/' and 4.
std::map<char32_t, ColorPair> readLegend(FixtureReader& reader) {
    std::istringstream words(reader.next());
    std::string word;
    words >> word;
    if (word != "legend") reader.fail("expected the legend line");
    std::map<char32_t, ColorPair> legend;
    while (words >> word) {
        unsigned foreground = 0;
        unsigned background = 0;
        char equals = 0;
        char slash = 0;
        std::istringstream entry(word.substr(1));
        if (!(entry >> equals >> foreground >> slash >> background) || equals != '=' ||
            slash != '/' || foreground > 15 || background > 7) {
            reader.fail("bad legend entry " + word);
        }
        // The cast keeps a byte above 127 from turning into a huge code point by sign extension. A
        // mark listed twice keeps its last pair.
        legend[static_cast<unsigned char>(word.front())] = {static_cast<CellColor>(foreground),
                                                            static_cast<CellColor>(background)};
    }
    return legend;
}

}  // namespace

CellScreen loadScreen(std::string_view name) {
    FixtureReader reader(screensDir() + std::string(name) + ".txt");
    const std::map<char32_t, ColorPair> legend = readLegend(reader);
    CellScreen screen;
    // All the text rows come before the first colour row, so the glyphs wait here until the
    // colours that complete their cells are read.
    std::array<std::u32string, screenRows> text;
    for (int row = 1; row <= screenRows; ++row) text[row - 1] = reader.rowCells(row);
    for (int row = 1; row <= screenRows; ++row) {
        const std::u32string marks = reader.rowCells(row);
        for (int column = 1; column <= screenColumns; ++column) {
            const std::optional<std::uint8_t> glyph =
                console::codePage437Byte(text[row - 1][column - 1]);
            // The row is named in the message because the reader has by now moved on to the colour
            // rows, and its line number points there.
            if (!glyph) reader.fail("no code page 437 glyph in row " + std::to_string(row));
            const auto colors = legend.find(marks[column - 1]);
            if (colors == legend.end()) reader.fail("colour mark not in the legend");
            screen.setFound(row, column, Cell{*glyph, colors->second.first, colors->second.second});
        }
    }
    return screen;
}

std::string formatScreen(const CellScreen& screen, std::string_view comment) {
    std::map<ColorPair, char> marks = knownMarks();
    std::vector<ColorPair> used;
    std::size_t spare = 0;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const ColorPair colors = colorsOf(screen.at(row, column));
            // Spares go out in the order their pairs first appear, so the same screen gives the
            // same text each time. When they run out, at() throws std::out_of_range.
            if (!marks.contains(colors)) marks[colors] = spareMarks.at(spare++);
            bool listed = false;
            for (const ColorPair& pair : used) listed = listed || pair == colors;
            if (!listed) used.push_back(colors);
        }
    }

    std::string out;
    std::istringstream lines{std::string(comment)};
    // The '#' is put before every line of the comment, so that none of them can be read as the
    // legend or a row.
    for (std::string line; std::getline(lines, line);) out += "# " + line + "\n";
    out += "legend";
    // Known pairs are listed in the table's order, whatever their order on the screen; the spare
    // ones follow in order of appearance.
    for (const LegendEntry& entry : knownPairs) {
        for (const ColorPair& pair : used) {
            if (pair == entry.colors) out += legendEntry(entry.mark, pair);
        }
    }
    for (const ColorPair& pair : used) {
        if (knownMark(pair) == '?') out += legendEntry(marks[pair], pair);
    }
    out += "\n";
    out += ruler;
    for (int row = 1; row <= screenRows; ++row) out += textRow(screen, row) + "\n";
    out += ruler;
    for (int row = 1; row <= screenRows; ++row) out += colorRow(screen, row, marks) + "\n";
    return out;
}

// Replaces a fixture that already exists, but does not create the folder. A file that could not be
// opened leaves the stream failed, so the test after the writing finds that too.
void saveScreen(std::string_view name, const CellScreen& screen, std::string_view comment) {
    const std::string path = screensDir() + std::string(name) + ".txt";
    std::ofstream out(path);
    out << formatScreen(screen, comment);
    if (!out) throw std::runtime_error("cannot write " + path);
}

::testing::AssertionResult sameCells(const CellScreen& expected, const CellScreen& actual) {
    constexpr int maxCellsListed = 24;
    static const std::map<ColorPair, char> marks = knownMarks();
    std::string report;
    int differing = 0;
    for (int row = 1; row <= screenRows; ++row) {
        bool rowDiffers = false;
        std::string cells;
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& want = expected.at(row, column);
            const Cell& got = actual.at(row, column);
            if (want == got) continue;
            rowDiffers = true;
            // The count goes on past the limit: with 100 differing cells the first 24 in reading
            // order are described, yet the message says 100 and every differing row is still shown
            // whole.
            if (++differing <= maxCellsListed) {
                cells += "    column " + std::to_string(column) + ": expected " + describe(want) +
                         ", actual " + describe(got) + "\n";
            }
        }
        if (!rowDiffers) continue;
        report += "  row " + std::to_string(row) + "\n";
        report +=
            "    expected " + textRow(expected, row) + " " + colorRow(expected, row, marks) + "\n";
        report +=
            "    actual   " + textRow(actual, row) + " " + colorRow(actual, row, marks) + "\n";
        report += cells;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    std::string legend;
    // Lists the whole table rather than the pairs in use, since the rows above were marked from
    // that same table.
    for (const LegendEntry& entry : knownPairs) legend += legendEntry(entry.mark, entry.colors);
    return ::testing::AssertionFailure()
           << differing << " cells differ (colour marks:" << legend << ", '?' any other)\n"
           << report;
}

}  // namespace rere::testing
