/*
 * Builds the calibration screen as one string of escape sequences, without writing it anywhere.
 * Every piece is placed by an absolute cursor position, and paint() blanks the screen first
 * because the marks, swatches and glyphs are drawn over the blanks.
 */
#include "tests/terminals/calibration_screen.h"

#include <array>
#include <cstdint>

#include "console/utf8.h"
#include "tests/support/pc_palette.h"

namespace terminals::calibration {
namespace {

// The ANSI index of each PC colour: the inverse of pcOfAnsi.
constexpr int ansiOf(int pc) {
    for (int index = 0; index < 16; ++index) {
        if (rere::testing::pcOfAnsi(index) == pc) return index;
    }
    return 0;
}

constexpr std::array<std::uint32_t, 16> vga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::string at(Place place) {
    return "\x1b[" + std::to_string(place.row) + ";" + std::to_string(place.column) + "H";
}

std::string ansiForeground(int pc) {
    const int index = ansiOf(pc);
    return std::to_string(index < 8 ? 30 + index : 90 + index - 8);
}

// PC colour 6 is 0xAA5500, which gives "170;85;0".
std::string rgb(int pc) {
    const std::uint32_t value = vga[static_cast<std::size_t>(pc)];
    return std::to_string(value >> 16) + ";" + std::to_string((value >> 8) & 0xff) + ";" +
           std::to_string(value & 0xff);
}

constexpr std::string_view black = "\x1b[0;40m";
// Reverse video makes the blank show the bright white foreground as a solid cell; the reset after
// it keeps later text from being reversed.
constexpr std::string_view mark = "\x1b[0;97;40;7m \x1b[0;40m";
constexpr std::string_view fullBlock = "\u2588";

}  // namespace

std::string paint(bool trueColor) {
    std::string bytes = "\x1b[?25l";
    bytes += black;
    // Written as real blanks on black, row by row, so the result does not depend on which colour a
    // terminal erases with.
    for (int row = 1; row <= 25; ++row) bytes += at({row, 1}) + std::string(80, ' ');
    for (const Place place : {firstMark, lastMark}) bytes += at(place) + std::string(mark);
    if (trueColor) bytes += at(trueColorMark) + std::string(mark);
    for (int pc = 0; pc < 16; ++pc) {
        const int row = swatchRow + pc;
        bytes += at({row, ansiForegroundColumn}) + "\x1b[0;40;" + ansiForeground(pc) + "m";
        bytes += fullBlock;
        // Backgrounds stop at 7 because SGR 40 to 47 has only eight colours.
        if (pc < 8) {
            bytes += at({row, ansiBackgroundColumn}) + "\x1b[0;" + std::to_string(40 + ansiOf(pc)) +
                     "m ";
        }
        if (trueColor) {
            bytes += at({row, vgaForegroundColumn}) + "\x1b[0;40;38;2;" + rgb(pc) + "m";
            bytes += fullBlock;
            if (pc < 8) bytes += at({row, vgaBackgroundColumn}) + "\x1b[0;48;2;" + rgb(pc) + "m ";
        }
    }
    bytes += "\x1b[0;37;40m";
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        bytes += at(glyphPlace(index));
        console::appendUtf8(bytes, glyphs[index]);
    }
    bytes += "\x1b[0m";
    return bytes;
}

std::string unpaint() { return "\x1b[0m\x1b[?25h"; }

}  // namespace terminals::calibration
