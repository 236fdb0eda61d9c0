// A terminal emulator screen (libvterm) that stands where a user's terminal
// would: it is fed what the program writes, keeps the cells, the cursor and
// its visibility, and collects its own answers to queries (the cursor
// position report) so they can be sent back to the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/shown_screen.h"

struct VTerm;
struct VTermScreen;

namespace e2e {

struct CursorState {
    int row = 1;  // 1-based, like the program's positions
    int column = 1;
    bool visible = true;

    friend bool operator==(const CursorState&, const CursorState&) = default;
};

class VtermScreen final : public ShownScreen {
public:
    VtermScreen(int rows, int columns);
    ~VtermScreen() override;
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    int rows() const override { return rows_; }
    int columns() const override { return columns_; }

    // The window changes size: cells past the new edges are cut, new ones
    // come blank, as the terminal itself does it.
    void resize(int rows, int columns);

    // Bytes as a program would write them to the terminal.
    void feed(std::string_view bytes);
    // What the terminal has answered since the last call (e.g. "\x1b[3;10R").
    std::string takeAnswers();

    // Row and column count from 1.
    Cell cell(int row, int column) const override;
    // The glyphs of columns `first` to `last` of `row`, as UTF-8.
    std::string text(int row, int first, int last) const;
    // The foregrounds of those cells as colorDigit()s.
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

// What paints every cell of a screen of `rows` and `columns` with the found
// screen's letters in its green on blue (tests/support/found_screen.h), and
// puts the cursor at `cursorRow`, `cursorColumn` with the attributes reset:
// the screen a program finds when it starts.
std::string foundScreenBytes(int rows, int columns, int cursorRow, int cursorColumn);

// Feeds `screen` the found screen's bytes.
void prefillFoundScreen(VtermScreen& screen, int cursorRow, int cursorColumn);

}  // namespace e2e
