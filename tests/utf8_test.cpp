// UTF-8 at the edges of each encoded length, both ways.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace console {
namespace {

struct Encoded {
    char32_t codePoint;
    std::string_view bytes;
};

constexpr Encoded lengthEdges[] = {
    {U'\0', std::string_view("\0", 1)},
    {U'\x7f', "\x7f"},
    {U'\x80', "\xc2\x80"},
    {U'\xe9', "\xc3\xa9"},
    {U'\u07ff', "\xdf\xbf"},
    {U'\u0800', "\xe0\xa0\x80"},
    {U'\u2588', "\xe2\x96\x88"},  // full block
    {U'\uffff', "\xef\xbf\xbf"},
    {U'\U00010000', "\xf0\x90\x80\x80"},
    {U'\U0010ffff', "\xf4\x8f\xbf\xbf"},
};

TEST(Utf8, EncodesAndDecodesEveryLength) {
    std::string text;
    std::u32string codePoints;
    for (const Encoded& c : lengthEdges) {
        SCOPED_TRACE("U+" + std::to_string(static_cast<unsigned>(c.codePoint)));
        std::string bytes;
        appendUtf8(bytes, c.codePoint);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(utf8CharacterLength(static_cast<unsigned char>(c.bytes.front())), c.bytes.size());
        EXPECT_EQ(decodeUtf8(c.bytes), std::u32string(1, c.codePoint));
        text += c.bytes;
        codePoints += c.codePoint;
    }
    EXPECT_EQ(utf8(codePoints), text);
    EXPECT_EQ(decodeUtf8(text), codePoints);
}

TEST(Utf8, ACharacterCutShortAtTheEndDecodesAsTheReplacementCharacter) {
    EXPECT_EQ(decodeUtf8("A\xe2\x96"), U"A\uFFFD");
    EXPECT_EQ(decodeUtf8("\xf0"), U"\uFFFD");
}

}  // namespace
}  // namespace console
