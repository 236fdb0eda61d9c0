// The picture reader, on pictures drawn here by a made-up terminal: a font
// of its own with antialiased edges and a stroke too thin to show its ink
// in full, a palette in which light grey lies on the line from black to
// bright white, an edge around the cells in a colour of its own, and a
// neighbour's glyph that reaches over a cell's edge.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "console/code_page_437.h"
#include "tests/e2e/shows_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/terminals/calibration_screen.h"
#include "tests/terminals/picture_screen.h"

namespace terminals {
namespace {

constexpr int cellWidth = 9;
constexpr int cellHeight = 18;
constexpr int left = 6;  // the made-up terminal's edge around its cells
constexpr int top = 4;
constexpr Rgb edge{0xee, 0xee, 0xee};

// Its palette, by PC colour: not the VGA's, and light grey is a shade of
// bright white.
constexpr std::array<Rgb, 16> palette = {{
    {0x00, 0x00, 0x00},
    {0x10, 0x20, 0xb0},
    {0x20, 0xb0, 0x20},
    {0x20, 0xb0, 0xb0},
    {0xb0, 0x10, 0x10},
    {0xb0, 0x20, 0xb0},
    {0xb0, 0x70, 0x10},
    {0xc0, 0xc0, 0xc0},
    {0x60, 0x60, 0x60},
    {0x60, 0x60, 0xff},
    {0x60, 0xff, 0x60},
    {0x60, 0xff, 0xff},
    {0xff, 0x60, 0x60},
    {0xff, 0x60, 0xff},
    {0xff, 0xff, 0x60},
    {0xff, 0xff, 0xff},
}};

// How much of each pixel a glyph covers, 0 to 4 quarters: the blocks as
// they are, the line and the rest as a pattern of their own with soft
// edges. The full stop's stroke is thin: nowhere more than three quarters.
int coverage(char32_t glyph, int x, int y) {
    if (glyph == U' ') return 0;
    if (glyph == U'\u2588') return 4;
    if (glyph == U'\u2580') return y < cellHeight / 2 ? 4 : 0;
    if (glyph == U'\u2584') return y >= cellHeight / 2 ? 4 : 0;
    if (glyph == U'.') return x >= 3 && x <= 5 && y >= 13 && y <= 14 ? 3 : 0;
    if (x < 1 || x > cellWidth - 2 || y < 2 || y > cellHeight - 3) return 0;
    const std::uint32_t seed = static_cast<std::uint32_t>(glyph) * 2654435761u;
    const std::uint32_t bits = (seed ^ (seed >> 13)) * 0x9e3779b9u;
    const bool inked = ((bits >> ((x * 7 + y * 3) % 29)) & 1u) != 0;
    if (!inked) return 0;
    return (x + y) % 5 == 0 ? 2 : 4;
}

struct Shown {
    char32_t glyph;
    int foreground;
    int background;
};

class MadeUpTerminal {
public:
    MadeUpTerminal() : picture_(left * 2 + 80 * cellWidth, top * 2 + 25 * cellHeight, edge) {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) draw(row, column, {U' ', 7, 0});
        }
    }

    void draw(int row, int column, Shown cell) {
        const Rgb ink = palette[static_cast<std::size_t>(cell.foreground)];
        const Rgb paper = palette[static_cast<std::size_t>(cell.background)];
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                const int quarters = coverage(cell.glyph, x, y);
                const auto blend = [&](std::uint8_t from, std::uint8_t to) {
                    return static_cast<std::uint8_t>(from + (to - from) * quarters / 4);
                };
                picture_.set(left + (column - 1) * cellWidth + x, top + (row - 1) * cellHeight + y,
                             {blend(paper.red, ink.red), blend(paper.green, ink.green),
                              blend(paper.blue, ink.blue)});
            }
        }
    }

    // The left neighbour's glyph reaches a shade into the cell's first column.
    void bleedInto(int row, int column, Rgb color) {
        const int x = left + (column - 1) * cellWidth;
        for (int y = 0; y < cellHeight; ++y) {
            const Rgb pixel = picture_.at(x, top + (row - 1) * cellHeight + y);
            picture_.set(x, top + (row - 1) * cellHeight + y,
                         {static_cast<std::uint8_t>((pixel.red * 7 + color.red) / 8),
                          static_cast<std::uint8_t>((pixel.green * 7 + color.green) / 8),
                          static_cast<std::uint8_t>((pixel.blue * 7 + color.blue) / 8)});
        }
    }

    void drawFixture(std::string_view name) {
        const console::CellScreen screen = rere::testing::loadScreen(name);
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const console::Cell& cell = screen.at(row, column);
                draw(row, column,
                     {console::codePage437Glyph(cell.glyph), cell.foreground, cell.background});
            }
        }
    }

    // The calibration screen as calibration_screen.h lays it out.
    void drawCalibration() {
        for (const calibration::Place mark : {calibration::firstMark, calibration::lastMark}) {
            draw(mark.row, mark.column, {U' ', 0, 15});
        }
        for (int pc = 0; pc < 16; ++pc) {
            draw(calibration::swatchRow + pc, calibration::ansiForegroundColumn,
                 {U'\u2588', pc, 0});
            if (pc < 8)
                draw(calibration::swatchRow + pc, calibration::ansiBackgroundColumn, {U' ', 7, pc});
        }
        for (std::size_t index = 0; index < calibration::glyphs.size(); ++index) {
            const calibration::Place place = calibration::glyphPlace(index);
            draw(place.row, place.column, {calibration::glyphs[index], 7, 0});
        }
    }

    const Image& picture() const { return picture_; }

private:
    Image picture_;
};

Calibration calibrated() {
    MadeUpTerminal terminal;
    terminal.drawCalibration();
    return calibrate(terminal.picture());
}

TEST(PictureScreen, CalibrationFindsTheGridAndEachColourInsideTheTerminalsEdge) {
    const Calibration calibration = calibrated();
    EXPECT_EQ(calibration.grid.left, left);
    EXPECT_EQ(calibration.grid.top, top);
    EXPECT_EQ(calibration.grid.width, cellWidth);
    EXPECT_EQ(calibration.grid.height, cellHeight);
    ASSERT_EQ(calibration.foregrounds.size(), 16u);
    EXPECT_EQ(calibration.foregrounds[8].color, palette[8]);
    EXPECT_EQ(calibration.glyphs.size(), calibration::glyphs.size());
}

TEST(PictureScreen, ReadsEveryFixtureBackAsItWasDrawn) {
    const Calibration calibration = calibrated();
    for (const char* fixture : {"start", "page_c", "credits", "walkthrough_3"}) {
        MadeUpTerminal terminal;
        terminal.drawFixture(fixture);
        EXPECT_TRUE(e2e::showsFixture(readPicture(calibration, terminal.picture()), fixture))
            << fixture;
    }
}

TEST(PictureScreen, SeesOneCellInAnotherColour) {
    const Calibration calibration = calibrated();
    // The menu's "A." label in dark grey, not black; the title in light
    // grey, not bright white, which lies on the same line from red.
    struct Planted {
        int row;
        int column;
        Shown cell;
    };
    for (const Planted planted : {Planted{8, 23, {U'A', 8, 4}}, Planted{6, 37, {U'H', 7, 4}}}) {
        MadeUpTerminal terminal;
        terminal.drawFixture("start");
        terminal.draw(planted.row, planted.column, planted.cell);
        const ::testing::AssertionResult shown =
            e2e::showsFixture(readPicture(calibration, terminal.picture()), "start");
        ASSERT_FALSE(shown);
        EXPECT_NE(std::string(shown.message()).find("1 rows differ"), std::string::npos)
            << shown.message();
    }
}

TEST(PictureScreen, ReadsAThinStrokeInItsOwnColourAndAShadeFromANeighbourAsNothing) {
    const Calibration calibration = calibrated();
    MadeUpTerminal terminal;
    terminal.draw(3, 3, {U'.', 15, 0});
    terminal.draw(3, 4, {U'.', 7, 0});
    terminal.bleedInto(3, 5, palette[15]);
    const DumpedScreen read = readPicture(calibration, terminal.picture());
    EXPECT_EQ(read.cell(3, 3), (e2e::Cell{U'.', 15, 0}));
    EXPECT_EQ(read.cell(3, 4), (e2e::Cell{U'.', 7, 0}));
    EXPECT_EQ(read.cell(3, 5), (e2e::Cell{U' ', e2e::unseenColor, 0}));
    // A colour the terminal's palette does not have is none of the PC's.
    terminal.draw(3, 6, {U'x', 7, 0});
    Image odd = terminal.picture();
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            const int atX = left + 5 * cellWidth + x;
            const int atY = top + 2 * cellHeight + y;
            if (odd.at(atX, atY) == palette[0]) odd.set(atX, atY, {0x30, 0x00, 0x30});
        }
    }
    const e2e::Cell oddCell = readPicture(calibration, odd).cell(3, 6);
    EXPECT_TRUE(oddCell.foreground == e2e::otherColor || oddCell.background == e2e::otherColor);
}

TEST(PictureScreen, RefusesAPictureWithoutTheWholeCalibrationScreen) {
    MadeUpTerminal blank;
    EXPECT_THROW(calibrate(blank.picture()), std::runtime_error);
    MadeUpTerminal oneMark;
    oneMark.draw(calibration::firstMark.row, calibration::firstMark.column, {U' ', 0, 15});
    oneMark.draw(calibration::lastMark.row, calibration::lastMark.column - 1, {U' ', 0, 15});
    EXPECT_THROW(calibrate(oneMark.picture()), std::runtime_error);
}

}  // namespace
}  // namespace terminals
