// The parts of a complete control sequence (CSI or SS3), as ECMA-48 lays
// them out: the introducer, the parameter bytes and the final byte, and the
// numbers the parameters hold.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace console::vt {

struct SequenceParts {
    bool csi;               // ESC [; else SS3, ESC O
    std::string_view body;  // the parameter and intermediate bytes
    char final;
};

// The parts of a whole sequence, ESC included; empty when it is too short
// to be one.
std::optional<SequenceParts> partsOf(std::string_view sequence);

// The numbers of a sequence's parameter bytes: fields split by ';', each
// of them into sub-fields by ':' ("97;5:3" is 97, then 5 and 3).
inline constexpr std::size_t mostFields = 3;
inline constexpr std::size_t mostSubFields = 3;

struct Field {
    std::array<std::optional<int>, mostSubFields> parts{};
    std::size_t count = 0;

    // An empty sub-field, or one not given, counts as `absent`.
    int value(std::size_t part, int absent) const {
        return part < count && parts[part] ? *parts[part] : absent;
    }
};

struct Parameters {
    std::array<Field, mostFields> fields{};
    std::size_t count = 0;

    // The first sub-field of a field; an empty field counts as 1.
    int value(std::size_t field) const { return field < count ? fields[field].value(0, 1) : 1; }
};

// Empty when there are more fields or sub-fields than any key uses, or
// bytes other than digits, ';' and ':' (private markers such as '?').
// Numbers stop growing past every code point, so no clipped number names a
// key.
std::optional<Parameters> parseParameters(std::string_view text);

}  // namespace console::vt
