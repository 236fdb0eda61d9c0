// The PC's 16 text colours as a terminal receives them, written down apart
// from the encoder's own table so that the tests check it rather than
// repeat it: by the terminal's ANSI index (which has red and blue the other
// way round) or by the VGA's exact RGB value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace rere::testing {

// The PC colour of ANSI colour `index` (0 to 15).
constexpr int pcOfAnsi(int index) {
    // black, red, green, yellow, blue, magenta, cyan, white in PC order
    constexpr std::array<int, 8> pcOfAnsiHue = {0, 4, 2, 6, 1, 5, 3, 7};
    return pcOfAnsiHue[index % 8] + (index >= 8 ? 8 : 0);
}

// The PC colour whose VGA value is `rgb` (0xRRGGBB), if any is.
constexpr std::optional<int> pcOfVga(std::uint32_t rgb) {
    constexpr std::array<std::uint32_t, 16> vga = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    for (int color = 0; color < 16; ++color) {
        if (vga[color] == rgb) return color;
    }
    return std::nullopt;
}

}  // namespace rere::testing
