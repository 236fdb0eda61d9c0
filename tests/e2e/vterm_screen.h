// A terminal emulator screen (libvterm) that stands where a user's terminal
// would: it is fed what the program writes, keeps the cells, the cursor and
// its visibility, and collects its own answers to queries (the cursor
// position report) so they can be sent back to the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Colours are PC palette numbers (0 to 15), converted from the terminal's
// ANSI indices or from the VGA's exact RGB values; the terminal's own default
// colours and anything else (other RGB values, the 256-colour cube) have
// values of their own.
inline constexpr int defaultColor = -1;
inline constexpr int otherColor = -2;

struct Cell {
    char32_t glyph = U' ';
    int foreground = defaultColor;
    int background = defaultColor;

    friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorState {
    int row = 1;  // 1-based, like the program's positions
    int column = 1;
    bool visible = true;

    friend bool operator==(const CursorState&, const CursorState&) = default;
};

class VtermScreen {
public:
    VtermScreen(int rows, int columns);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // The window changes size: cells past the new edges are cut, new ones
    // come blank, as the terminal itself does it.
    void resize(int rows, int columns);

    // Bytes as a program would write them to the terminal.
    void feed(std::string_view bytes);
    // What the terminal has answered since the last call (e.g. "\x1b[3;10R").
    std::string takeAnswers();

    // Row and column count from 1.
    Cell cell(int row, int column) const;
    // The glyphs of columns `first` to `last` of `row`, as UTF-8.
    std::string text(int row, int first, int last) const;
    // The foregrounds of those cells as hex digits ('0' to 'f'), '.' for the
    // terminal's default and '?' for any other colour.
    std::string foregrounds(int row, int first, int last) const;
    std::string backgrounds(int row, int first, int last) const;
    CursorState cursor() const;

    // Every cell, row by row.
    std::vector<Cell> snapshot() const;

private:
    // libvterm's callbacks, which reach into this object.
    struct Callbacks;

    int rows_;
    int columns_;
    VTerm* terminal_;
    VTermScreen* screen_;
    std::string answers_;
    bool cursorVisible_ = true;
};

// Paints every cell of `screen` with a pattern of letters and digits that
// differs from row to row, in `ansiForeground` on `ansiBackground`, and puts
// the cursor at `cursorRow`, `cursorColumn` with the attributes reset: the
// screen a program finds when it starts.
void prefill(VtermScreen& screen, int ansiForeground, int ansiBackground, int cursorRow,
             int cursorColumn);
// The glyph that prefill() puts at `row`, `column`.
char32_t prefillGlyph(int row, int column);

// UTF-8 of code points, for comparing expected rows with text().
std::string utf8(char32_t codePoint);
std::string utf8(std::u32string_view codePoints);
// `count` copies of `text`.
std::string repeat(std::string_view text, int count);

}  // namespace e2e
