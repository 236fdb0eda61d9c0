// A cell as the console holds it: the attribute byte from the colour pair,
// the glyph from the code page 437 chart.
#include "console/windows/console_cells.h"

#include <gtest/gtest.h>

namespace console::windows {
namespace {

struct Row {
    Cell cell;
    wchar_t glyph;
    WORD attribute;
};

// clang-format off
const Row rows[] = {
    // cell                          glyph     attribute
    {{'A', pc::lightGrey, pc::black},  L'A',     0x07},
    {{' ', pc::brightWhite, pc::red},  L' ',     0x4f},
    {{0xdb, pc::yellow, pc::red},      L'\u2588', 0x4e},  // █
    {{0xcd, pc::black, pc::red},       L'\u2550', 0x40},  // ═
    {{0x05, pc::lightCyan, pc::black}, L'\u2663', 0x0b},  // ♣, not a control code
    {{0x00, pc::black, pc::black},     L' ',     0x00},
    {{0x1b, pc::green, pc::blue},      L'\u2190', 0x12},  // ←
    {{0x7f, pc::darkGrey, pc::cyan},   L'\u2302', 0x38},  // ⌂
    {{0xff, pc::brightWhite, pc::lightGrey}, L'\u00a0', 0x7f},
};
// clang-format on

TEST(ConsoleCells, AttributeIsTheColourPairAndTheGlyphIsTheChartsInUtf16) {
    for (const Row& row : rows) {
        const CHAR_INFO info = consoleCellOf(row.cell);
        EXPECT_EQ(info.Char.UnicodeChar, row.glyph) << "glyph " << int(row.cell.glyph);
        EXPECT_EQ(info.Attributes, row.attribute) << "glyph " << int(row.cell.glyph);
    }
}

}  // namespace
}  // namespace console::windows
