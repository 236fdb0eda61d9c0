#include "tests/terminals/picture_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "console/text_console.h"
#include "tests/terminals/calibration_screen.h"

namespace terminals {
namespace {

using calibration::Place;

// A pixel within this distance of a colour shows that colour: terminals
// draw fills and a glyph's full ink in the exact colour, so this only
// allows for rounding.
constexpr int sameColor2 = 12 * 12;
// A cell whose pixels all lie this close to one colour shows only it
// (less than any two colours of a palette differ: foot's green and blue as
// ANSI indices lie 41 apart).
constexpr int solidCell2 = 24 * 24;
// A shape matches a glyph when at most this share of its pixels differ
// (edges that antialiasing puts on the other side in other colours), and
// the next best glyph differs in at least twice as many.
constexpr int mismatchPerMille = 60;

// Pixels from `left`, `top`, as a cell covers them.
struct Rectangle {
    int left;
    int top;
    int width;
    int height;
};

// The rectangle of one colour that has a corner at `x`, `y`, if it is a
// mark: at least 4x6 pixels, all of one colour, ringed by pixels all of one
// other colour. `step` 1 takes `x`, `y` for its top left, -1 for its bottom
// right.
std::optional<Rectangle> markAt(const Image& picture, int x, int y, int step) {
    const Rgb color = picture.at(x, y);
    const auto inside = [&](int atX, int atY) {
        return atX >= 0 && atY >= 0 && atX < picture.width() && atY < picture.height();
    };
    if (!inside(x - step, y) || !inside(x, y - step)) return std::nullopt;
    if (picture.at(x - step, y) == color || picture.at(x, y - step) == color) return std::nullopt;
    int endX = x;
    while (inside(endX + step, y) && picture.at(endX + step, y) == color) endX += step;
    int endY = y;
    while (inside(x, endY + step) && picture.at(x, endY + step) == color) endY += step;
    Rectangle found{std::min(x, endX), std::min(y, endY), std::abs(endX - x) + 1,
                    std::abs(endY - y) + 1};
    if (found.width < 4 || found.height < 6) return std::nullopt;
    if (!inside(found.left - 1, found.top - 1) ||
        !inside(found.left + found.width, found.top + found.height)) {
        return std::nullopt;
    }
    const Rgb ring = picture.at(found.left - 1, found.top - 1);
    if (ring == color) return std::nullopt;
    for (int atY = found.top - 1; atY <= found.top + found.height; ++atY) {
        for (int atX = found.left - 1; atX <= found.left + found.width; ++atX) {
            const bool onRing = atY < found.top || atY >= found.top + found.height ||
                                atX < found.left || atX >= found.left + found.width;
            if (picture.at(atX, atY) != (onRing ? ring : color)) return std::nullopt;
        }
    }
    return found;
}

// The first mark in reading order, or with `step` -1 the last.
std::optional<Rectangle> findMark(const Image& picture, int step) {
    const int firstY = step > 0 ? 0 : picture.height() - 1;
    const int firstX = step > 0 ? 0 : picture.width() - 1;
    for (int y = firstY; y >= 0 && y < picture.height(); y += step) {
        for (int x = firstX; x >= 0 && x < picture.width(); x += step) {
            if (const std::optional<Rectangle> mark = markAt(picture, x, y, step)) return mark;
        }
    }
    return std::nullopt;
}

Rectangle cellAt(const CellGrid& grid, Place place) {
    return {grid.left + (place.column - 1) * grid.width, grid.top + (place.row - 1) * grid.height,
            grid.width, grid.height};
}

Rgb middle(const Image& picture, const CellGrid& grid, Place place) {
    const Rectangle cell = cellAt(grid, place);
    return picture.at(cell.left + cell.width / 2, cell.top + cell.height / 2);
}

CellGrid findGrid(const Image& picture) {
    const std::optional<Rectangle> first = findMark(picture, 1);
    const std::optional<Rectangle> last = findMark(picture, -1);
    if (!first || !last) throw std::runtime_error("no calibration marks in the picture");
    const CellGrid grid{first->left - (calibration::firstMark.column - 1) * first->width,
                        first->top - (calibration::firstMark.row - 1) * first->height, first->width,
                        first->height};
    const Rectangle expected = cellAt(grid, calibration::lastMark);
    if (last->left != expected.left || last->top != expected.top || last->width != grid.width ||
        last->height != grid.height) {
        throw std::runtime_error("the calibration marks do not lie on one grid of cells");
    }
    if (grid.left < 0 || grid.top < 0 ||
        grid.left + console::screenColumns * grid.width > picture.width() ||
        grid.top + console::screenRows * grid.height > picture.height()) {
        throw std::runtime_error("the picture does not hold the whole screen");
    }
    if (grid.width * grid.height > maxCellPixels) {
        throw std::runtime_error("cells of more than " + std::to_string(maxCellPixels) + " pixels");
    }
    return grid;
}

struct ColorMatch {
    int pc;
    int distance2;  // from the swatch: 0 where the terminal drew it exactly
};

// The PC colour that `color` shows in `swatches`, if any: the nearest
// swatch's, unless a swatch of another PC colour is as near (a terminal
// that shows two colours alike in one form cannot show which of them a
// cell has in that form).
std::optional<ColorMatch> pcColor(const std::vector<Calibration::Swatch>& swatches, Rgb color) {
    std::optional<ColorMatch> found;
    for (const Calibration::Swatch& swatch : swatches) {
        const int distance = distance2(swatch.color, color);
        if (distance <= sameColor2 && (!found || distance < found->distance2)) {
            found = ColorMatch{swatch.pc, distance};
        }
    }
    for (const Calibration::Swatch& swatch : swatches) {
        if (found && swatch.pc != found->pc && distance2(swatch.color, color) == found->distance2) {
            return {};
        }
    }
    return found;
}

// How far a reading's colours lie from the swatches: of two readings that
// fit a cell's shape as well, the one whose colours the terminal drew
// exactly (Konsole shows bright white and, as an ANSI index, light grey
// all but alike).
int colorDistance(const std::optional<ColorMatch>& ink, const std::optional<ColorMatch>& paper) {
    if (!ink || !paper) return 3 * 255 * 255;
    return ink->distance2 + paper->distance2;
}

// Where each pixel of a cell lies between `paper` and `ink`: 0 at paper,
// 1 at ink, projected onto the line between them.
double inkShare(Rgb pixel, Rgb paper, Rgb ink) {
    const double red = ink.red - paper.red;
    const double green = ink.green - paper.green;
    const double blue = ink.blue - paper.blue;
    const double length2 = red * red + green * green + blue * blue;
    if (length2 == 0) return 0;
    return ((pixel.red - paper.red) * red + (pixel.green - paper.green) * green +
            (pixel.blue - paper.blue) * blue) /
           length2;
}

struct CellPixels {
    std::vector<Rgb> pixels;  // row by row
    int width;

    // The pixels but those on the cell's edge, where a neighbour's glyph
    // may reach over by a shade (a full block's antialiased rim, a half
    // block's in terminology): the colours of the cell's own glyph are read
    // from these, its shape from all.
    std::vector<Rgb> inner() const {
        const auto columns = static_cast<std::size_t>(width);
        const std::size_t rows = pixels.size() / columns;
        std::vector<Rgb> found;
        for (std::size_t at = 0; at < pixels.size(); ++at) {
            const std::size_t column = at % columns;
            const std::size_t row = at / columns;
            if (column > 0 && column + 1 < columns && row > 0 && row + 1 < rows) {
                found.push_back(pixels[at]);
            }
        }
        return found;
    }
};

CellPixels pixelsOf(const Image& picture, const CellGrid& grid, Place place) {
    const Rectangle cell = cellAt(grid, place);
    CellPixels found{.pixels = {}, .width = cell.width};
    found.pixels.reserve(static_cast<std::size_t>(cell.width) *
                         static_cast<std::size_t>(cell.height));
    for (int y = cell.top; y < cell.top + cell.height; ++y) {
        for (int x = cell.left; x < cell.left + cell.width; ++x) {
            found.pixels.push_back(picture.at(x, y));
        }
    }
    return found;
}

Shape shapeOf(const CellPixels& cell, Rgb paper, Rgb ink) {
    Shape shape;
    shape.pixels = static_cast<int>(cell.pixels.size());
    for (std::size_t at = 0; at < cell.pixels.size(); ++at) {
        const double share = std::clamp(inkShare(cell.pixels[at], paper, ink), 0.0, 1.0);
        shape.shares[at] = static_cast<std::uint8_t>(std::lround(share * 255));
    }
    return shape;
}

// The colour most pixels of the cell show.
Rgb mostPixels(const std::vector<Rgb>& pixels) {
    // A cell shows a few colours at most: its two and the blends between.
    std::vector<std::pair<Rgb, int>> counts;
    for (const Rgb pixel : pixels) {
        const auto found = std::ranges::find(counts, pixel, &std::pair<Rgb, int>::first);
        if (found == counts.end()) {
            counts.emplace_back(pixel, 1);
        } else {
            ++found->second;
        }
    }
    return std::ranges::max(counts, {}, &std::pair<Rgb, int>::second).first;
}

// The square of the distance of `pixel` from the line from `paper` to
// `ink`, between the two.
double offBlend2(Rgb pixel, Rgb paper, Rgb ink) {
    const double share = std::clamp(inkShare(pixel, paper, ink), 0.0, 1.0);
    const double red = pixel.red - (paper.red + share * (ink.red - paper.red));
    const double green = pixel.green - (paper.green + share * (ink.green - paper.green));
    const double blue = pixel.blue - (paper.blue + share * (ink.blue - paper.blue));
    return red * red + green * green + blue * blue;
}

struct InkCandidate {
    Rgb color;
    double offBlend2;  // the mean square distance of the pixels from the blends
};

// The colours of the calibration that, blended with `paper` as a glyph's
// edges blend, explain the cell's other pixels well. A thin stroke may have
// no pixel in its colour in full, and colours on one line from the paper
// (light grey and bright white, seen from black; cyan beyond dark grey,
// seen from red) explain the same blends: the glyph's shape tells which it
// is, as only the right one gives its ink in full.
std::vector<InkCandidate> inkCandidates(const Calibration& calibration,
                                        const std::vector<Rgb>& pixels, Rgb paper) {
    constexpr double wellExplained2 = 16.0 * 16.0;
    std::vector<InkCandidate> candidates;
    for (const auto* swatches : {&calibration.foregrounds, &calibration.backgrounds}) {
        for (const Calibration::Swatch& swatch : *swatches) {
            if (distance2(swatch.color, paper) <= solidCell2 ||
                std::ranges::find(candidates, swatch.color, &InkCandidate::color) !=
                    candidates.end()) {
                continue;
            }
            double total = 0;
            int counted = 0;
            for (const Rgb pixel : pixels) {
                if (distance2(pixel, paper) <= sameColor2) continue;
                total += offBlend2(pixel, paper, swatch.color);
                ++counted;
            }
            if (counted > 0 && total / counted <= wellExplained2) {
                candidates.push_back({swatch.color, total / counted});
            }
        }
    }
    return candidates;
}

struct GlyphMatch {
    char32_t glyph = e2e::unknownGlyph;
    double mismatches = maxCellPixels;
};

// The glyph whose shape `shape` is, if one is clearly it.
GlyphMatch matchGlyph(const Calibration& calibration, const Shape& shape, int pixels) {
    GlyphMatch best;
    double second = maxCellPixels;
    for (const Calibration::Glyph& glyph : calibration.glyphs) {
        const double mismatches = glyph.shape.mismatches(shape);
        if (mismatches < best.mismatches) {
            second = best.mismatches;
            best = {glyph.glyph, mismatches};
        } else if (mismatches < second) {
            second = mismatches;
        }
    }
    if (best.mismatches * 1000 > pixels * mismatchPerMille ||
        (second < 2 * best.mismatches && best.mismatches > 0)) {
        best.glyph = e2e::unknownGlyph;
    }
    return best;
}

// A cell in one colour all over: a blank in that background, or a full
// block in that foreground, whichever the terminal draws it in more exactly.
e2e::Cell solidCell(const Calibration& calibration, Rgb color) {
    const std::optional<ColorMatch> background = pcColor(calibration.backgrounds, color);
    const std::optional<ColorMatch> foreground = pcColor(calibration.foregrounds, color);
    if (background && (!foreground || background->distance2 <= foreground->distance2)) {
        return {U' ', e2e::unseenColor, background->pc};
    }
    if (foreground) return {U'\u2588', foreground->pc, e2e::unseenColor};
    return {U' ', e2e::unseenColor, e2e::otherColor};
}

e2e::Cell readCell(const Calibration& calibration, const CellPixels& cell) {
    const std::vector<Rgb> inner = cell.inner();
    const Rgb most = mostPixels(inner);
    Rgb farthest = most;
    for (const Rgb pixel : inner) {
        if (distance2(pixel, most) > distance2(farthest, most)) farthest = pixel;
    }
    if (distance2(farthest, most) <= solidCell2) return solidCell(calibration, most);
    std::vector<InkCandidate> others = inkCandidates(calibration, inner, most);
    // With none, the other colour is none of the PC's; its shape still
    // tells the glyph.
    const bool explained = !others.empty();
    if (!explained) others.push_back({farthest, 0});
    const int pixels = static_cast<int>(cell.pixels.size());

    // Either colour may be the ink: most pixels are paper in a letter, ink
    // in a full block with gaps. The paper has to be a background; a reading
    // that finds a glyph beats one that does not, then the one whose shape
    // fits best, and of two that fit alike the one whose colours the
    // terminal drew exactly (the two half blocks, each the other inverted),
    // whose blends explain the pixels best (Konsole's light grey and bright
    // white as ANSI indices differ by a shade), or whose shape fits closest.
    struct Reading {
        GlyphMatch match;
        std::optional<ColorMatch> ink;
        std::optional<ColorMatch> paper;
        double offBlend2;
    };
    const auto rank = [](const Reading& reading) {
        return std::tuple{!reading.paper.has_value(),
                          reading.match.glyph == e2e::unknownGlyph,
                          static_cast<int>(reading.match.mismatches),
                          colorDistance(reading.ink, reading.paper),
                          static_cast<int>(reading.offBlend2),
                          reading.match.mismatches};
    };
    std::optional<Reading> chosen;
    for (const InkCandidate& candidate : others) {
        const Rgb other = candidate.color;
        const double offBlend2 = candidate.offBlend2;
        const auto match = [&](const std::vector<Calibration::Swatch>& swatches, Rgb color) {
            return !explained && color == other ? std::nullopt : pcColor(swatches, color);
        };
        const Shape shape = shapeOf(cell, most, other);
        // Only a shade of this colour, as where a neighbour's glyph reaches
        // over the edge by its antialiased rim, or the gaps a font leaves
        // above and below its full block: no ink of its own.
        if (!shape.hasInk()) continue;
        for (const Reading reading :
             {Reading{matchGlyph(calibration, shape, pixels), match(calibration.foregrounds, other),
                      match(calibration.backgrounds, most), offBlend2},
              Reading{matchGlyph(calibration, shape.inverse(), pixels),
                      match(calibration.foregrounds, most), match(calibration.backgrounds, other),
                      offBlend2}}) {
            if (!chosen || rank(reading) < rank(*chosen)) chosen = reading;
        }
    }
    if (!chosen) return solidCell(calibration, most);
    const auto pc = [](const std::optional<ColorMatch>& color) {
        return color ? color->pc : e2e::otherColor;
    };
    return {chosen->match.glyph, pc(chosen->ink), pc(chosen->paper)};
}

}  // namespace

Calibration calibrate(const Image& picture) {
    Calibration learnt{
        .grid = findGrid(picture), .foregrounds = {}, .backgrounds = {}, .glyphs = {}};
    const CellGrid& grid = learnt.grid;
    const bool trueColor = middle(picture, grid, calibration::trueColorMark) ==
                           middle(picture, grid, calibration::firstMark);
    for (int pc = 0; pc < 16; ++pc) {
        const int row = calibration::swatchRow + pc;
        const auto swatch = [&](int column) {
            return Calibration::Swatch{middle(picture, grid, {row, column}), pc};
        };
        learnt.foregrounds.push_back(swatch(calibration::ansiForegroundColumn));
        if (trueColor) learnt.foregrounds.push_back(swatch(calibration::vgaForegroundColumn));
        if (pc >= 8) continue;
        learnt.backgrounds.push_back(swatch(calibration::ansiBackgroundColumn));
        if (trueColor) learnt.backgrounds.push_back(swatch(calibration::vgaBackgroundColumn));
    }
    // The glyphs are in light grey on black, as ANSI indices: each PC
    // colour's first swatch.
    const auto first = [](const std::vector<Calibration::Swatch>& swatches, int pc) {
        return std::ranges::find(swatches, pc, &Calibration::Swatch::pc)->color;
    };
    const Rgb paper = first(learnt.backgrounds, 0);
    const Rgb ink = first(learnt.foregrounds, 7);
    for (std::size_t index = 0; index < calibration::glyphs.size(); ++index) {
        const CellPixels cell = pixelsOf(picture, grid, calibration::glyphPlace(index));
        learnt.glyphs.push_back({calibration::glyphs[index], shapeOf(cell, paper, ink)});
    }
    return learnt;
}

std::string describe(const Calibration& calibration) {
    const CellGrid& grid = calibration.grid;
    std::string text = "cells of " + std::to_string(grid.width) + "x" +
                       std::to_string(grid.height) + " pixels from " + std::to_string(grid.left) +
                       "," + std::to_string(grid.top) + "\n";
    for (const auto& [kind, swatches] : {std::pair{"foregrounds", &calibration.foregrounds},
                                         std::pair{"backgrounds", &calibration.backgrounds}}) {
        text += kind;
        for (const Calibration::Swatch& swatch : *swatches) {
            char color[16];
            std::snprintf(color, sizeof color, " %d=%02x%02x%02x", swatch.pc, swatch.color.red,
                          swatch.color.green, swatch.color.blue);
            text += color;
        }
        text += "\n";
        for (const Calibration::Swatch& swatch : *swatches) {
            for (const Calibration::Swatch& other : *swatches) {
                if (swatch.pc < other.pc && swatch.color == other.color) {
                    text += std::string(kind) + " " + std::to_string(swatch.pc) + " and " +
                            std::to_string(other.pc) + " look the same: a cell in that colour " +
                            "shows as neither\n";
                }
            }
        }
    }
    return text;
}

DumpedScreen readPicture(const Calibration& calibration, const Image& picture) {
    DumpedScreen screen;
    for (int row = 1; row <= console::screenRows; ++row) {
        for (int column = 1; column <= console::screenColumns; ++column) {
            screen.set(row, column,
                       readCell(calibration, pixelsOf(picture, calibration.grid, {row, column})));
        }
    }
    return screen;
}

}  // namespace terminals
