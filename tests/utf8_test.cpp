// UTF-8 at the edges of each encoded length, both ways, and what reading
// it refuses.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace console {
namespace {

using Kind = Utf8Character::Kind;

// A code point and its exact encoding, at the first and last value of a length or between them.
// U+2588 is e2 96 88: 0x2000 + 0x580 + 0x8. The NUL row gives its size explicitly, since a view
// made from the bare literal would stop at the zero and be empty.
struct Encoded {
    char32_t codePoint;
    std::string_view bytes;
};

// clang-format off
constexpr Encoded lengthEdges[] = {
    {U'\0',         std::string_view("\0", 1)},
    {U'\x7f',       "\x7f"},
    {U'\x80',       "\xc2\x80"},
    {U'\xe9',       "\xc3\xa9"},
    {U'\u07ff',     "\xdf\xbf"},
    {U'\u0800',     "\xe0\xa0\x80"},
    {U'\u2588',     "\xe2\x96\x88"},  // full block
    {U'\uffff',     "\xef\xbf\xbf"},
    {U'\U00010000', "\xf0\x90\x80\x80"},
    {U'\U0010ffff', "\xf4\x8f\xbf\xbf"},
};
// clang-format on

TEST(Utf8, EncodesAndReadsBackEveryLength) {
    for (const Encoded& c : lengthEdges) {
        SCOPED_TRACE("U+" + std::to_string(static_cast<unsigned>(c.codePoint)));
        std::string bytes;
        appendUtf8(bytes, c.codePoint);
        EXPECT_EQ(bytes, c.bytes);
        // What follows the character is not read.
        const Utf8Character read = readUtf8(std::string(c.bytes) + "\xe2");
        EXPECT_EQ(read.kind, Kind::whole);
        EXPECT_EQ(read.codePoint, c.codePoint);
        // The appended e2 must not count: for U+2588 four bytes go in and the length is 3.
        EXPECT_EQ(read.length, c.bytes.size());
    }
}

// Input that must not read as whole. It is cutShort when more bytes could still complete it, and
// invalid when none could. Overlong and out-of-range forms are well shaped but decode to a
// forbidden value: e0 9f bf would give U+07FF, which fits two bytes, ed a0 80 gives U+D800, and f4
// 90 80 80 gives 0x110000.
struct Refused {
    const char* what;
    std::string_view bytes;
    Kind kind;
};

// clang-format off
constexpr Refused refused[] = {
    {"a stray continuation byte",        "\x80",             Kind::invalid},
    {"an overlong two-byte form",        "\xc1\xbf",         Kind::invalid},
    {"an overlong three-byte form",      "\xe0\x9f\xbf",     Kind::invalid},
    {"an overlong four-byte form",       "\xf0\x8f\xbf\xbf", Kind::invalid},
    {"a surrogate",                      "\xed\xa0\x80",     Kind::invalid},
    {"past U+10FFFF",                    "\xf4\x90\x80\x80", Kind::invalid},
    {"a lead byte no character has",     "\xf5\x80\x80\x80", Kind::invalid},
    {"a lead byte before ASCII",         "\xc3" "A",         Kind::invalid},
    {"a three-byte form broken at its third", "\xe2\x96" "A", Kind::invalid},
    {"two bytes of three",               "\xe2\x96",         Kind::cutShort},
    {"a lead byte alone",                "\xf0",             Kind::cutShort},
};
// clang-format on

TEST(Utf8, RefusesWhatIsNotWellFormedAndTellsACharacterCutShort) {
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        const Utf8Character read = readUtf8(c.bytes);
        EXPECT_EQ(read.kind, c.kind);
        // A character cut short spans all the input that is there, 2 for e2 96. For invalid input
        // only the kind is checked.
        if (c.kind == Kind::cutShort) {
            EXPECT_EQ(read.length, c.bytes.size());
        }
    }
}

}  // namespace
}  // namespace console
