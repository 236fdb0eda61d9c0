// The code page 437 glyphs that the help screen draws besides plain ASCII,
// and the fixed rows built from them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace rere::glyph {

inline constexpr char club = '\x05';
inline constexpr char doubleHorizontal = '\xcd';
inline constexpr char fullBlock = '\xdb';
inline constexpr char lowerHalfBlock = '\xdc';
inline constexpr char upperHalfBlock = '\xdf';

template <std::size_t N>
constexpr std::array<char, N> repeated(char glyph) {
    std::array<char, N> bytes{};
    bytes.fill(glyph);
    return bytes;
}

// A frame edge: a full block at each end, the given glyph in between.
template <std::size_t N>
constexpr std::array<char, N> edge(char middle) {
    std::array<char, N> bytes = repeated<N>(middle);
    bytes.front() = fullBlock;
    bytes.back() = fullBlock;
    return bytes;
}

template <std::size_t N>
constexpr std::string_view text(const std::array<char, N>& bytes) {
    return {bytes.data(), N};
}

}  // namespace rere::glyph
