/*
 * Writes a screen as dump text and parses such text back. Writing goes over the cells once, giving
 * each new colour pair a mark, and puts the legend together only afterwards, when all pairs are
 * known. Parsing goes strictly forward through a DumpReader, which hands out the meaningful lines
 * and counts them for error messages: legend, perhaps a cursor, the text rows, then the colour
 * rows whose marks are looked up in the legend.
 */
#include "tests/terminals/screen_dump.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/utf8.h"
#include "tests/support/utf8_text.h"

namespace terminals {
namespace {

using e2e::Cell;
using ColorPair = std::pair<int, int>;

// Both lines begin with '#', so DumpReader::next() skips them when the dump is read back.
constexpr std::string_view ruler =
    "#         1         2         3         4         5         6         7         8\n"
    "#  12345678901234567890123456789012345678901234567890123456789012345678901234567890\n";

// Marks for the colour pairs, in the order they first show; past these,
// the letters of Latin Extended-A.
constexpr std::string_view asciiMarks =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*&%$@!~^<>()[]{}";

// Numbers count from 0: 0 gives 'A', and 79, the first past the ASCII marks, gives U+0100. No
// ASCII mark is white space or '/', since parseLegend splits entries at the one and colours at the
// other.
char32_t markNumber(std::size_t number) {
    if (number < asciiMarks.size()) return static_cast<unsigned char>(asciiMarks[number]);
    return static_cast<char32_t>(0x100 + number - asciiMarks.size());
}

// The counterpart of colorOfText: 0 to 15 in decimal, anything else as its one-character sign.
std::string colorText(int color) {
    if (color >= 0 && color <= 15) return std::to_string(color);
    return std::string(1, e2e::colorDigit(color));
}

std::optional<int> colorOfText(std::string_view text) {
    if (text == ".") return e2e::defaultColor;
    if (text == "?") return e2e::otherColor;
    if (text == "-") return e2e::unseenColor;
    if (text.empty() || text.size() > 2) return std::nullopt;
    int color = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return std::nullopt;
        color = color * 10 + (digit - '0');
    }
    // Refuses 16 and above, and a leading zero, so that each number has one spelling: "7" is read,
    // "07" is not.
    if (color > 15 || (text.size() == 2 && text[0] == '0')) return std::nullopt;
    return color;
}

// Two digits and a bar: row 7 gives "07|", row 25 "25|". Both writing and checking rows use it, so
// the two stay in step.
std::string rowLabel(int row) {
    // Appended rather than added to a literal: g++ 12 at -O2 takes a
    // literal + std::string for an overlapping copy (a false -Wrestrict).
    std::string label = row < 10 ? "0" : "";
    label += std::to_string(row);
    label += '|';
    return label;
}

class DumpReader {
public:
    // Copies the text and the name, so the reader does not depend on the views it was given.
    DumpReader(std::string_view text, std::string_view name)
        : lines_(std::string(text)), name_(name) {}

    // The next line that is not a comment or empty.
    std::string next() {
        // Skipped lines are counted too, so the number in an error is the line's place in the
        // whole text. Row lines start with a digit, so a '#' in a cell never makes one look like a
        // comment.
        std::string line;
        while (std::getline(lines_, line)) {
            ++lineNumber_;
            if (!line.empty() && line.front() != '#') return line;
        }
        fail("ends early");
    }

    // The 80 cells of the row line "NN|...|".
    std::u32string row(int row, const std::string& line) {
        const std::string label = rowLabel(row);
        // The size check keeps the label's own bar from passing as the closing one, as in a bare
        // "07|". Bars among the cells do no harm, because only the label and the last character
        // are looked at.
        if (line.rfind(label, 0) != 0 || line.size() < label.size() + 1 || line.back() != '|') {
            fail("expected row " + label + "...|");
        }
        std::u32string cells = rere::testing::decodeUtf8(
            std::string_view(line).substr(label.size(), line.size() - label.size() - 1));
        // Counted after decoding, since a glyph may take several bytes in UTF-8.
        if (cells.size() != static_cast<std::size_t>(console::screenColumns)) {
            fail("row has " + std::to_string(cells.size()) + " cells, not 80");
        }
        return cells;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(std::string(name_) + ":" + std::to_string(lineNumber_) + ": " +
                                 what);
    }

private:
    std::istringstream lines_;
    std::string name_;
    int lineNumber_ = 0;
};

// Splits the line at white space into entries such as "A=2/1", mark A for foreground 2 on
// background 1. When a mark is given twice, the later entry wins.
std::map<char32_t, ColorPair> parseLegend(DumpReader& reader, const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word != "legend") reader.fail("expected the legend line");
    std::map<char32_t, ColorPair> legend;
    while (words >> word) {
        const std::u32string entry = rere::testing::decodeUtf8(word);
        const std::size_t slash = entry.find(U'/');
        // The shortest entry has five characters: mark, '=', one for each colour and the '/'
        // between them.
        if (entry.size() < 5 || entry[1] != U'=' || slash == std::u32string::npos) {
            reader.fail("bad legend entry " + word);
        }
        const auto ascii = [&](std::size_t from, std::size_t to) {
            std::string text;
            for (std::size_t at = from; at < to; ++at) {
                // Three letters are too long for colorOfText, so a character outside ASCII ends up
                // as a bad entry.
                if (entry[at] > 0x7f) return std::string("bad");
                text += static_cast<char>(entry[at]);
            }
            return text;
        };
        const std::optional<int> foreground = colorOfText(ascii(2, slash));
        const std::optional<int> background = colorOfText(ascii(slash + 1, entry.size()));
        if (!foreground || !background) reader.fail("bad legend entry " + word);
        legend[entry[0]] = {*foreground, *background};
    }
    return legend;
}

std::optional<e2e::CursorState> parseCursor(DumpReader& reader, const std::string& line) {
    std::istringstream words(line);
    std::string word;
    int row = 0;
    int column = 0;
    char semicolon = 0;
    std::string shown;
    // A failed extraction leaves the stream false, which the next line tests. In "cursor 23 1
    // shown" the 1 is taken as the semicolon and "shown" then fails as the column.
    words >> word >> row >> semicolon >> column >> shown;
    if (!words || semicolon != ';' || (shown != "shown" && shown != "hidden")) {
        reader.fail("bad cursor line");
    }
    return e2e::CursorState{.row = row, .column = column, .visible = shown == "shown"};
}

}  // namespace

DumpedScreen parseDump(std::string_view text, std::string_view name) {
    DumpReader reader(text, name);
    const std::map<char32_t, ColorPair> legend = parseLegend(reader, reader.next());
    DumpedScreen screen;
    // This line may be the cursor or already row 1, so it is kept and the loop below reads a new
    // one only from row 2 on.
    std::string line = reader.next();
    if (line.rfind("cursor ", 0) == 0) {
        screen.cursor = parseCursor(reader, line);
        line = reader.next();
    }
    // Held back until the colour rows, which come after all the text rows and complete the cells.
    std::vector<std::u32string> glyphs;
    for (int row = 1; row <= console::screenRows; ++row) {
        if (row > 1) line = reader.next();
        glyphs.push_back(reader.row(row, line));
    }
    for (int row = 1; row <= console::screenRows; ++row) {
        // The colour rows are labelled 01 to 25 again, so a missing or swapped one is noticed
        // here.
        const std::u32string marks = reader.row(row, reader.next());
        for (int column = 1; column <= console::screenColumns; ++column) {
            const auto colors = legend.find(marks[column - 1]);
            if (colors == legend.end()) reader.fail("colour mark not in the legend");
            screen.set(
                row, column,
                Cell{glyphs[row - 1][column - 1], colors->second.first, colors->second.second});
        }
    }
    return screen;
}

DumpedScreen readDump(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parseDump(text.str(), path);
}

std::string formatDump(const e2e::ShownScreen& screen, std::string_view comment,
                       const std::optional<e2e::CursorState>& cursor) {
    std::map<ColorPair, char32_t> marks;
    // The map is sorted by colour; this keeps the order of first appearance, so the legend lists
    // its marks from 'A' on.
    std::vector<ColorPair> order;
    std::string text;
    std::string colors;
    for (int row = 1; row <= console::screenRows; ++row) {
        text += rowLabel(row);
        colors += rowLabel(row);
        for (int column = 1; column <= console::screenColumns; ++column) {
            // A smaller screen is filled up with default cells and a larger one cut off, because
            // parseDump needs exactly 25 rows of 80.
            const Cell cell = row <= screen.rows() && column <= screen.columns()
                                  ? screen.cell(row, column)
                                  : Cell{};
            console::appendUtf8(text, cell.glyph);
            const ColorPair pair{cell.foreground, cell.background};
            auto found = marks.find(pair);
            if (found == marks.end()) {
                // The size is taken before the insertion, so the first pair gets number 0.
                found = marks.emplace(pair, markNumber(marks.size())).first;
                order.push_back(pair);
            }
            console::appendUtf8(colors, found->second);
        }
        text += "|\n";
        colors += "|\n";
    }

    std::string out;
    std::istringstream lines{std::string(comment)};
    // Every line of the comment needs its own '#', or parseDump would take the second for the
    // legend. An empty comment adds no line.
    for (std::string line; std::getline(lines, line);) out += "# " + line + "\n";
    out += "legend";
    for (const ColorPair& pair : order) {
        out += " ";
        console::appendUtf8(out, marks[pair]);
        out += '=';
        out += colorText(pair.first);
        out += '/';
        out += colorText(pair.second);
    }
    out += "\n";
    // Must stay between the legend and the first text row, the one place where parseDump looks for
    // it.
    if (cursor) {
        out += "cursor " + std::to_string(cursor->row) + ";" + std::to_string(cursor->column) +
               (cursor->visible ? " shown\n" : " hidden\n");
    }
    out += ruler;
    out += text;
    out += ruler;
    out += colors;
    return out;
}

}  // namespace terminals
