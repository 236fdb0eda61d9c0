// The strictest terminal the frame encoder has to serve: it knows only CUP,
// CUF, CUD, IND (without scrolling), SGR colours and the cursor's
// visibility, fails the running test on anything else (clears, erases, raw
// control bytes, glyphs outside code page 437), and does not wrap: a glyph
// in column 80 leaves the cursor there. Its bright foregrounds are the
// Linux console's: SGR 90-97 also turn bold on, bold lasts until SGR 0 or
// 22, and while it is on SGR 30-37 show as their bright eight.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"

namespace rere::testing {

class TinyTerminal {
public:
    struct Cell {
        std::uint8_t glyph;  // as code page 437 has it
        int foreground;      // PC colour; -1 the terminal's default
        int background;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    static constexpr Cell unwritten{'?', -2, -2};

    TinyTerminal() { cells_.fill(unwritten); }

    void feed(std::string_view bytes);

    const Cell& at(int row, int column) const { return cells_[console::cellIndex(row, column)]; }

    console::Position cursor{12, 40};
    int foreground = -1;  // as the next glyph shows it
    int background = -1;
    bool cursorVisible = true;

private:
    std::size_t control(std::string_view bytes, std::size_t i);
    void selectRendition(const std::vector<int>& parameters);
    std::size_t glyph(std::string_view bytes, std::size_t i);

    std::array<Cell, console::cellCount> cells_;
    // The foreground as SGR set it, and whether by number (30-37, 90-97),
    // which bold brightens, rather than by red, green and blue.
    int setForeground_ = -1;
    bool foregroundByNumber_ = false;
    bool bold_ = false;
};

}  // namespace rere::testing
