// Writes what a PC's colour text screen shows, read from its video memory,
// as a dump in the whole-screen fixtures' format: what the Linux console
// under QEMU shows, for screen_check to compare with a fixture.
//
// usage: vga_text_screen VIDEO_MEMORY START CURSOR CURSOR_START CURSOR_END
//   VIDEO_MEMORY  the 32 KiB of the colour text window at 0xB8000
//   START         the CRTC's start address (registers 0x0C, 0x0D): the cell
//                 the screen's top left is, which the console moves when it
//                 scrolls the whole screen in hardware
//   CURSOR        the CRTC's cursor location (registers 0x0E, 0x0F)
//   CURSOR_START  the CRTC's cursor start register (0x0A): its first scan
//                 line, and bit 5 set to switch it off
//   CURSOR_END    the CRTC's cursor end register (0x0B): its last scan line
// Numbers as C writes them (0x0e or 14). Exits 1, with the dump still
// written, when a cell blinks (attribute bit 7), which no fixture has a
// colour for; 2 on bad arguments or an unreadable file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "tests/support/screen_fixture.h"

namespace {

using console::screenColumns;
using console::screenRows;

constexpr std::size_t windowBytes = 32 * 1024;
constexpr int cursorOff = 0x20;
constexpr int scanLines = 0x1f;

std::optional<unsigned> number(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (*text == '\0' || *end != '\0' || value > 0xffff) return std::nullopt;
    return static_cast<unsigned>(value);
}

// "cursor ROW;COLUMN shown", or "hidden" when the CRTC draws none: off by
// bit 5, or a first scan line below the last (how the console hides it).
// A cursor off the screen is hidden too, at the cell it would be in.
std::string cursorLine(unsigned start, unsigned cursor, unsigned cursorStart, unsigned cursorEnd) {
    const int cell = static_cast<int>(cursor) - static_cast<int>(start);
    const bool onScreen = cell >= 0 && cell < console::cellCount;
    const bool drawn =
        (cursorStart & cursorOff) == 0 && (cursorStart & scanLines) <= (cursorEnd & scanLines);
    const int shownCell = onScreen ? cell : 0;
    return "cursor " + std::to_string(shownCell / screenColumns + 1) + ";" +
           std::to_string(shownCell % screenColumns + 1) +
           (onScreen && drawn ? " shown" : " hidden");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s VIDEO_MEMORY START CURSOR CURSOR_START CURSOR_END\n",
                     argv[0]);
        return 2;
    }
    const std::optional<unsigned> start = number(argv[2]);
    const std::optional<unsigned> cursor = number(argv[3]);
    const std::optional<unsigned> cursorStart = number(argv[4]);
    const std::optional<unsigned> cursorEnd = number(argv[5]);
    if (!start || !cursor || !cursorStart || !cursorEnd) {
        std::fprintf(stderr, "%s: the registers are numbers from 0 to 0xffff\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> window{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    // Each cell is two bytes, its character and its attribute.
    const std::size_t first = 2 * std::size_t{*start};
    if (window.size() != windowBytes || first + 2 * console::cellCount > windowBytes) {
        std::fprintf(stderr, "%s: %s is not 32 KiB holding a screen from cell %u\n", argv[0],
                     argv[1], *start);
        return 2;
    }

    console::CellScreen screen;
    std::string blinking;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const std::size_t at = first + 2 * console::cellIndex(row, column);
            const auto glyph = static_cast<std::uint8_t>(window[at]);
            const auto attribute = static_cast<std::uint8_t>(window[at + 1]);
            // Bit 7 blinks the cell, as the VGA's attribute controller
            // starts up; the background is bits 4 to 6.
            if ((attribute & 0x80) != 0) {
                blinking += ' ';
                blinking += std::to_string(row) + ";" + std::to_string(column);
            }
            screen.setFound(
                row, column,
                console::Cell{glyph, static_cast<console::CellColor>(attribute & 0x0f),
                              static_cast<console::CellColor>((attribute >> 4) & 0x07)});
        }
    }

    std::string dump = rere::testing::formatScreen(
        screen, "read from the Linux console's video memory" +
                    (blinking.empty() ? "" : "\nFAILED: these cells blink:" + blinking));
    const std::size_t legendEnd = dump.find('\n', dump.find("\nlegend") + 1);
    dump.insert(legendEnd + 1, cursorLine(*start, *cursor, *cursorStart, *cursorEnd) + "\n");
    std::cout << dump << std::flush;
    if (!std::cout) return 2;
    return blinking.empty() ? 0 : 1;
}
