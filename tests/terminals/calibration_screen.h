// The calibration screen: what the relay paints in a terminal before the
// first run, so that a driver that reads the terminal from a picture learns
// from it the cell grid, how the terminal shows each of the PC's colours,
// and the shape of each glyph in its font.
//
// Every cell is a blank on black except:
//   the marks, at row 2 column 2 and row 24 column 79: a reverse-video
//     blank, one cell's rectangle in a colour ringed by black, from which
//     the grid follows (the terminal's own edge may be any colour, so the
//     marks stand one cell in);
//   the swatches, row 3 + c for PC colour c: in column 4 a full block in
//     foreground c as an ANSI index, and for c < 8 in column 8 a blank on
//     background c as an ANSI index; under COLORTERM=truecolor also the
//     same in the VGA's exact RGB values, in columns 12 and 16, which row 2
//     column 12 then says with a third mark (after the first in reading
//     order, before the last);
//   the glyphs every fixture uses, rows 21 and 22 from column 3, in light
//     grey on black.
#pragma once

#include <string>
#include <string_view>

namespace terminals::calibration {

struct Place {
    int row;
    int column;
};

inline constexpr Place firstMark{2, 2};
inline constexpr Place lastMark{24, 79};
// Marked when the screen has the VGA swatches.
inline constexpr Place trueColorMark{2, 12};

inline constexpr int swatchRow = 3;  // + the PC colour
inline constexpr int ansiForegroundColumn = 4;
inline constexpr int ansiBackgroundColumn = 8;
inline constexpr int vgaForegroundColumn = 12;
inline constexpr int vgaBackgroundColumn = 16;

inline constexpr int glyphRow = 21;
inline constexpr int glyphColumn = 3;
inline constexpr int glyphsPerRow = 76;
// Every glyph the fixtures show but the blank.
inline constexpr std::u32string_view glyphs =
    U"\u2588\u2580\u2584\u2550\u2663"
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    U"&'()*,-./:<=>?[\\]{}";

// Where glyph number `index` of `glyphs` stands.
constexpr Place glyphPlace(std::size_t index) {
    return {glyphRow + static_cast<int>(index) / glyphsPerRow,
            glyphColumn + static_cast<int>(index) % glyphsPerRow};
}

// The bytes that paint the calibration screen on a terminal of 80x25 or
// more, with the cursor hidden; under `trueColor` with the VGA swatches.
std::string paint(bool trueColor);

// The bytes that put the cursor and the attributes back as they were
// before paint(), the screen left as it is.
std::string unpaint();

}  // namespace terminals::calibration
