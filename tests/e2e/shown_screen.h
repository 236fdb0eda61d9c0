// What a terminal shows, cell by cell: the libvterm model of the bytes a
// program wrote (vterm_screen.h), or the screen a real terminal itself shows,
// read back from it (tests/terminals). Both are compared with the same
// whole-screen fixtures (shows_fixture.h).
#pragma once

namespace e2e {

// Colours are PC palette numbers (0 to 15), converted from the terminal's
// ANSI indices or from the VGA's exact RGB values; the terminal's own default
// colours and anything else (other RGB values, the 256-colour cube) have
// values of their own.
inline constexpr int defaultColor = -1;
inline constexpr int otherColor = -2;
// A colour that a picture of the screen cannot show: the foreground of a
// blank, the background of a full block. Only a screen read from a picture
// has it.
inline constexpr int unseenColor = -3;

// The glyph of a cell whose picture matched no glyph the terminal showed
// when it was calibrated: only its colours are known.
inline constexpr char32_t unknownGlyph = U'\uFFFD';

struct Cell {
    char32_t glyph = U' ';
    int foreground = defaultColor;
    int background = defaultColor;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// A colour as one character: a hex digit for a PC colour, '.' for the
// terminal's default, '-' for one that cannot be seen and '?' for any other.
constexpr char colorDigit(int color) {
    if (color == defaultColor) return '.';
    if (color == unseenColor) return '-';
    if (color < 0 || color > 15) return '?';
    return "0123456789abcdef"[color];
}

class ShownScreen {
public:
    ShownScreen() = default;
    ShownScreen(const ShownScreen&) = default;
    ShownScreen& operator=(const ShownScreen&) = default;
    virtual ~ShownScreen() = default;

    virtual int rows() const = 0;
    virtual int columns() const = 0;
    // Row and column count from 1.
    virtual Cell cell(int row, int column) const = 0;
};

}  // namespace e2e
