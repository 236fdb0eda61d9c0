// Reads what a PC's colour text screen shows from its video memory into a
// dump in the fixtures' format (screen_dump.h): what the Linux console
// under QEMU shows, for screen_check to compare with a fixture.
//
// usage: vga_text_screen VIDEO_MEMORY START CURSOR CURSOR_START CURSOR_END DUMP
//   VIDEO_MEMORY  the 32 KiB of the colour text window at 0xB8000
//   START         the CRTC's start address (registers 0x0C, 0x0D): the cell
//                 the screen's top left is, which the console moves when it
//                 scrolls the whole screen in hardware
//   CURSOR        the CRTC's cursor location (registers 0x0E, 0x0F)
//   CURSOR_START  the CRTC's cursor start register (0x0A): its first scan
//                 line, and bit 5 set to switch it off
//   CURSOR_END    the CRTC's cursor end register (0x0B): its last scan line
// Numbers as C writes them (0x0e or 14).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/code_page_437.h"
#include "console/text_console.h"
#include "tests/terminals/screen_dump.h"

namespace {

using console::screenColumns;
using console::screenRows;

constexpr std::size_t windowBytes = 32 * 1024;
constexpr int cells = screenRows * screenColumns;

struct Crtc {
    unsigned start;
    unsigned cursor;
    unsigned cursorStart;
    unsigned cursorEnd;
};

std::optional<unsigned> number(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (*text == '\0' || *end != '\0' || value > 0xffff) return std::nullopt;
    return static_cast<unsigned>(value);
}

// The cell's glyph and colours from its character and attribute bytes:
// foreground | background << 4. Bit 7 blinks the cell, as the VGA starts
// up, which no PC colour of the fixtures does.
e2e::Cell cellOf(std::uint8_t character, std::uint8_t attribute) {
    const bool blinks = (attribute & 0x80) != 0;
    return {.glyph = console::codePage437Glyph(character),
            .foreground = attribute & 0x0f,
            .background = blinks ? e2e::otherColor : (attribute >> 4) & 0x07};
}

// The CRTC draws no cursor when bit 5 of its start register is set, or
// when its first scan line is below its last (how the console hides it).
// One off the screen is hidden too, and said to be at the top left.
e2e::CursorState cursorOf(const Crtc& crtc) {
    constexpr unsigned off = 0x20;
    constexpr unsigned scanLine = 0x1f;
    const int cell = static_cast<int>(crtc.cursor) - static_cast<int>(crtc.start);
    const bool onScreen = cell >= 0 && cell < cells;
    const bool drawn = (crtc.cursorStart & off) == 0 &&
                       (crtc.cursorStart & scanLine) <= (crtc.cursorEnd & scanLine);
    const int at = onScreen ? cell : 0;
    return {.row = at / screenColumns + 1,
            .column = at % screenColumns + 1,
            .visible = onScreen && drawn};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s VIDEO_MEMORY START CURSOR CURSOR_START CURSOR_END DUMP\n",
                     argv[0]);
        return 2;
    }
    std::optional<unsigned> registers[4];
    for (int at = 0; at < 4; ++at) {
        registers[at] = number(argv[at + 2]);
        if (!registers[at]) {
            std::fprintf(stderr, "%s: not a register's value: %s\n", argv[0], argv[at + 2]);
            return 2;
        }
    }
    const Crtc crtc{*registers[0], *registers[1], *registers[2], *registers[3]};

    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> window{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    // Each cell is two bytes, its character and its attribute.
    const std::size_t first = 2 * std::size_t{crtc.start};
    if (window.size() != windowBytes || first + 2 * cells > windowBytes) {
        std::fprintf(stderr, "%s: %s is not 32 KiB holding a screen from cell %u\n", argv[0],
                     argv[1], crtc.start);
        return 2;
    }
    terminals::DumpedScreen screen;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const std::size_t at = first + 2 * ((row - 1) * screenColumns + (column - 1));
            screen.set(row, column,
                       cellOf(static_cast<std::uint8_t>(window[at]),
                              static_cast<std::uint8_t>(window[at + 1])));
        }
    }

    std::ofstream out(argv[6], std::ios::binary);
    out << terminals::formatDump(screen, "read from the video memory of the PC's text screen",
                                 cursorOf(crtc));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[6]);
        return 2;
    }
    return 0;
}
