#include "console/vt/frame_encoder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <string>

#include "console/code_page_437.h"
#include "console/utf8.h"

namespace console::vt {
namespace {

// The PC text palette, in PC order: where each colour sits in the
// terminal's 16-colour palette (which has red and blue the other way round)
// and its exact value on the VGA.
struct PaletteEntry {
    int ansi;
    std::uint32_t vga;
};

// clang-format off
constexpr std::array<PaletteEntry, 16> palette = {{
    // ANSI  VGA           PC
    {0, 0x000000},   //  0 black
    {4, 0x0000AA},   //  1 blue
    {2, 0x00AA00},   //  2 green
    {6, 0x00AAAA},   //  3 cyan
    {1, 0xAA0000},   //  4 red
    {5, 0xAA00AA},   //  5 magenta
    {3, 0xAA5500},   //  6 brown
    {7, 0xAAAAAA},   //  7 light grey
    {8, 0x555555},   //  8 dark grey
    {12, 0x5555FF},  //  9 light blue
    {10, 0x55FF55},  // 10 light green
    {14, 0x55FFFF},  // 11 light cyan
    {9, 0xFF5555},   // 12 light red
    {13, 0xFF55FF},  // 13 light magenta
    {11, 0xFFFF55},  // 14 yellow
    {15, 0xFFFFFF},  // 15 bright white
}};
// clang-format on

constexpr std::string_view csi = "\x1b[";
// IND: one row down, and on the last row a scroll up of the screen.
constexpr std::string_view indexDown =
    "\x1b"
    "D";

void appendNumber(std::string& out, int number) {
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out.append(digits.data(), end);
}

// "38;2;r;g;b" for a foreground, "48;2;r;g;b" for a background.
std::string trueColorParameter(int selector, std::uint32_t vga) {
    std::string parameter = std::to_string(selector) + ";2";
    for (int shift : {16, 8, 0}) {
        parameter += ';';
        appendNumber(parameter, static_cast<int>((vga >> shift) & 0xff));
    }
    return parameter;
}

std::string foregroundParameter(CellColor color, bool trueColor) {
    const PaletteEntry& entry = palette[color];
    if (trueColor) return trueColorParameter(38, entry.vga);
    return std::to_string(entry.ansi < 8 ? 30 + entry.ansi : 90 + entry.ansi - 8);
}

std::string backgroundParameter(CellColor color, bool trueColor) {
    const PaletteEntry& entry = palette[color];
    if (trueColor) return trueColorParameter(48, entry.vga);
    return std::to_string(40 + entry.ansi);
}

std::string glyphBytes(std::uint8_t byte, bool utf8Terminal) {
    if (utf8Terminal) {
        std::string bytes;
        appendUtf8(bytes, codePage437Glyph(byte));
        return bytes;
    }
    const bool printableAscii = byte >= 0x20 && byte <= 0x7e;
    return std::string(1, printableAscii ? static_cast<char>(byte) : asciiStandIn(byte));
}

// Output grows in one step per frame rather than cell by cell; a glyph and
// the odd colour change come to a few bytes a cell.
void reserveFor(std::string& out, std::size_t cells) {
    constexpr std::size_t bytesPerCell = 4;
    constexpr std::size_t frameOverhead = 64;
    const std::size_t needed = out.size() + cells * bytesPerCell + frameOverhead;
    if (out.capacity() < needed) out.reserve(std::max(needed, 2 * out.capacity()));
}

// The set as words of bits, the first cell lowest: std::bitset offers no
// word access, and testing its 2,000 bits one by one costs more than the
// rest of a frame does.
using Word = unsigned long long;
constexpr int wordBits = std::numeric_limits<Word>::digits;
using CellWords = std::array<Word, (cellCount + wordBits - 1) / wordBits>;

CellWords wordsOf(CellSet cells) {
    const CellSet lowestWord{~Word{0}};
    CellWords words{};
    for (Word& word : words) {
        word = (cells & lowestWord).to_ullong();
        cells >>= wordBits;
    }
    return words;
}

// The first cell from `from` on that is in the set (`set`) or not in it;
// cellCount if there is none.
int nextWith(const CellWords& words, bool set, int from) {
    for (int index = from / wordBits; index < static_cast<int>(words.size()); ++index) {
        Word word = set ? words[index] : ~words[index];
        if (index == from / wordBits) word &= ~Word{0} << (from % wordBits);
        if (word != 0) return std::min(index * wordBits + std::countr_zero(word), cellCount);
    }
    return cellCount;
}

}  // namespace

FrameEncoder::FrameEncoder(TerminalStyle style) : brightForegroundsSetBold_(!style.trueColor) {
    for (int byte = 0; byte < 256; ++byte) {
        glyphs_[byte].assign(glyphBytes(static_cast<std::uint8_t>(byte), style.utf8));
    }
    for (int color = 0; color < 16; ++color) {
        foregrounds_[color].assign(
            foregroundParameter(static_cast<CellColor>(color), style.trueColor));
    }
    for (int color = 0; color < 8; ++color) {
        backgrounds_[color].assign(
            backgroundParameter(static_cast<CellColor>(color), style.trueColor));
    }
}

void FrameEncoder::encode(const CellScreen& screen, const CellSet& cells, std::string& out) {
    reserveFor(out, cells.count());
    // A cursor that is to be hidden goes before the cells, so it never
    // flickers across the frame; one that is to show comes after them.
    if (!screen.cursorVisible()) setCursorVisible(false, out);
    const CellWords words = wordsOf(cells);
    for (int first = nextWith(words, true, 0); first < cellCount;) {
        const int row = first / screenColumns + 1;
        const int rowEnd = cellIndex(row + 1, 1);
        const int end = std::min(nextWith(words, false, first), rowEnd);
        encodeRun(screen, row, first - cellIndex(row, 1) + 1, end - cellIndex(row, 1), out);
        first = nextWith(words, true, end);
    }
    setCursorVisible(screen.cursorVisible(), out);
}

// Side by side, the cells after the first need no cursor move, and those of
// one pen need no colour change: each stretch of one pen is one append.
void FrameEncoder::encodeRun(const CellScreen& screen, int row, int first, int last,
                             std::string& out) {
    moveTo({row, first}, out);
    for (int column = first; column <= last;) {
        const Pen pen = penOf(screen.at(row, column));
        setPen(pen, out);
        std::array<char, screenColumns * Glyph::capacity> stretch;
        std::size_t size = 0;
        for (; column <= last && penOf(screen.at(row, column)) == pen; ++column) {
            const Glyph& glyph = glyphs_[screen.at(row, column).glyph];
            for (std::uint8_t i = 0; i < glyph.size; ++i) stretch[size++] = glyph.bytes[i];
        }
        out.append(stretch.data(), size);
    }
    // A glyph in the last column leaves the cursor waiting to wrap, and
    // terminals differ in what the next output does from there.
    if (last < screenColumns) {
        cursor_ = Position{row, last + 1};
    } else {
        cursor_.reset();
    }
}

void appendEndOfRun(std::optional<EndPosition> end, std::string& out) {
    out += csi;
    out += "0m";
    if (end) {
        const auto appendMove = [&out](int count, char final) {
            if (count <= 0) return;
            out += csi;
            if (count != 1) appendNumber(out, count);
            out += final;
        };
        out += csi;
        if (end->lastDrawnRow != 1) appendNumber(out, end->lastDrawnRow);
        out += 'H';
        out += indexDown;
        appendMove(end->cursor.row - end->lastDrawnRow - 1, 'B');
        appendMove(end->cursor.column - 1, 'C');
    }
    // Sent whatever the terminal is believed to show: the shell must get its
    // cursor back.
    out += csi;
    out += "?25h";
}

void FrameEncoder::encodeEnd(EndPosition end, std::string& out) {
    appendEndOfRun(end, out);
    forget();
    cursorVisible_ = true;
}

void FrameEncoder::forget() {
    cursor_.reset();
    pen_.reset();
    cursorVisible_.reset();
}

// Moves only go forward along a row or to another row, so a cursor forward
// (CUF) is the shortest move on the same row and a position (CUP), with the
// parameters that are 1 left out, the shortest anywhere else.
void FrameEncoder::moveTo(Position target, std::string& out) {
    if (cursor_ == target) return;
    out += csi;
    if (cursor_ && cursor_->row == target.row && cursor_->column < target.column) {
        const int distance = target.column - cursor_->column;
        if (distance != 1) appendNumber(out, distance);
        out += 'C';
    } else {
        if (target.row != 1) appendNumber(out, target.row);
        if (target.column != 1) {
            out += ';';
            appendNumber(out, target.column);
        }
        out += 'H';
    }
    cursor_ = target;
}

// The first colours after start or forget() also reset every other
// attribute, so nothing the shell left on (bold, underline, reverse) shows.
// A pen change leaves nothing behind that the next cells could show: a
// terminal that reads a bright foreground as bold plus a colour (the Linux
// console) keeps the bold until it is ended, and would show every later
// foreground of the lower eight bright too.
void FrameEncoder::setPen(Pen pen, std::string& out) {
    const bool foregroundChanges = !pen_ || pen_->foreground != pen.foreground;
    const bool backgroundChanges = !pen_ || pen_->background != pen.background;
    if (!foregroundChanges && !backgroundChanges) return;
    constexpr CellColor firstBright = pc::darkGrey;
    const bool endsBold = pen_ && brightForegroundsSetBold_ && pen_->foreground >= firstBright &&
                          pen.foreground < firstBright;
    out += csi;
    if (!pen_) out += "0;";
    if (endsBold) out += "22;";
    if (foregroundChanges) out += foregrounds_[pen.foreground].view();
    if (foregroundChanges && backgroundChanges) out += ';';
    if (backgroundChanges) out += backgrounds_[pen.background].view();
    out += 'm';
    pen_ = pen;
}

void FrameEncoder::setCursorVisible(bool visible, std::string& out) {
    if (cursorVisible_ == visible) return;
    out += csi;
    out += visible ? "?25h" : "?25l";
    cursorVisible_ = visible;
}

}  // namespace console::vt
