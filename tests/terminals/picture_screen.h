// Reads the cells of a terminal's screen from a picture of it, once a
// picture of the calibration screen (calibration_screen.h) has shown how
// this terminal draws: where its cells lie, how it shows each PC colour,
// and each glyph's shape in its font.
//
// A cell's colours come from its pixels, each matched to the colours the
// calibration learnt; a colour that matches none is "any other", never a
// guess. Its glyph is the one whose shape its pixels match; a cell that
// shows one colour all over is a blank in that background or a full block
// in that foreground, and the colour the picture cannot see is unseen. A
// cell whose shape matches no glyph well gets e2e::unknownGlyph, and only
// its colours count.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/terminals/ppm_image.h"
#include "tests/terminals/screen_dump.h"

namespace terminals {

struct CellGrid {
    int left;  // the top-left pixel of the cell at row 1, column 1
    int top;
    int width;  // of a cell, in pixels
    int height;
};

// The pixels a cell's shape may have: a cell of 32x64 pixels at most.
inline constexpr int maxCellPixels = 32 * 64;

// A glyph's shape in a cell: how far each pixel lies from the paper to
// the ink, 0 to 255, row by row. Antialiasing makes the edges and thin
// strokes shades between, so shapes are told apart by how far their
// shares differ, not by which side of half each pixel falls.
struct Shape {
    std::array<std::uint8_t, maxCellPixels> shares{};
    int pixels = 0;

    // The pixels in which the two differ, a pixel half ink in one and
    // paper in the other counting a half.
    double mismatches(const Shape& other) const {
        int total = 0;
        for (int at = 0; at < pixels; ++at) {
            total += std::abs(int{shares[static_cast<std::size_t>(at)]} -
                              int{other.shares[static_cast<std::size_t>(at)]});
        }
        return total / 255.0;
    }
    // The same pixels with ink and paper the other way round.
    Shape inverse() const {
        Shape inverted = *this;
        for (int at = 0; at < pixels; ++at) {
            inverted.shares[static_cast<std::size_t>(at)] =
                static_cast<std::uint8_t>(255 - shares[static_cast<std::size_t>(at)]);
        }
        return inverted;
    }
    // Whether some pixel is over a third ink: the rim of a neighbour's
    // glyph reaching over the edge is a shade, the stroke of an apostrophe
    // in a small font a blend of half.
    bool hasInk() const {
        for (int at = 0; at < pixels; ++at) {
            if (shares[static_cast<std::size_t>(at)] > 90) return true;
        }
        return false;
    }
};

struct Calibration {
    CellGrid grid;
    struct Swatch {
        Rgb color;
        int pc;
    };
    // How the terminal shows each PC colour as a foreground and as a
    // background; a colour may show in two ways (its ANSI index, and its
    // exact RGB under COLORTERM=truecolor).
    std::vector<Swatch> foregrounds;
    std::vector<Swatch> backgrounds;
    struct Glyph {
        char32_t glyph;
        Shape shape;  // the pixels in the glyph's ink
    };
    std::vector<Glyph> glyphs;
};

// What the calibration screen in `picture` shows; throws std::runtime_error
// saying what is missing when the picture does not show it whole.
Calibration calibrate(const Image& picture);

// What `calibration` learnt, in a few lines for the report.
std::string describe(const Calibration& calibration);

// The screen in `picture`, taken by the same terminal at the same place.
DumpedScreen readPicture(const Calibration& calibration, const Image& picture);

}  // namespace terminals
