/*
 * Checks localeIsUtf8 against a table of locale facts handed in as plain data, so no case depends
 * on the environment the tests run in. For an installed locale the expected answer follows the
 * codeset, even where LANG says otherwise: codeset ANSI_X3.4-1968 with LANG en_US.UTF-8 gives
 * false. For one that is not installed the codeset is the C locale's and the variables' text
 * decides, with LC_ALL or LC_CTYPE going before LANG.
 */
#include "console/tty/locale_charset.h"

#include <gtest/gtest.h>

#include <string_view>

namespace console::tty {
namespace {

// What nl_langinfo(CODESET) gives in the C locale.
constexpr std::string_view ascii = "ANSI_X3.4-1968";

struct Case {
    std::string_view what;
    // Rows fill this by position, so swapping LC_ALL and LANG in LocaleFacts would still compile
    // but change what the rows mean.
    LocaleFacts facts;
    bool utf8;
};

// {what, {installed, codeset, LC_ALL, LC_CTYPE, LANG}, utf8}
// clang-format off
constexpr Case cases[] = {
    {"installed UTF-8 locale",       {true, "UTF-8", "", "", "en_US.UTF-8"},                true},
    {"C.UTF-8",                      {true, "UTF-8", "C.UTF-8", "", ""},                    true},
    {"codeset in lower case",        {true, "utf-8", "", "", "xx_YY.utf-8"},                true},
    {"installed Latin-1 locale",     {true, "ISO-8859-1", "", "", "de_DE.ISO-8859-1"},      false},
    {"C",                            {true, ascii, "C", "", "en_US.UTF-8"},                 false},
    {"POSIX",                        {true, ascii, "", "", "POSIX"},                        false},
    {"no locale variables at all",   {true, ascii, "", "", ""},                             false},
    {"not installed, UTF-8 in LANG", {false, ascii, "", "", "xx_YY.UTF-8"},                 true},
    {"not installed, utf8 in LANG",  {false, ascii, "", "", "xx_YY.utf8"},                  true},
    {"not installed, mixed case",    {false, ascii, "", "xx_YY.Utf-8", ""},                 true},
    {"UTF-8 alone",                  {false, ascii, "", "UTF-8", ""},                       true},
    {"not installed, Latin-1",       {false, ascii, "", "", "xx_YY.ISO-8859-1"},            false},
    {"LC_ALL wins over LANG",        {false, ascii, "xx_YY.ISO-8859-1", "", "en_US.UTF-8"}, false},
    {"LC_CTYPE wins over LANG",      {false, ascii, "", "xx_YY.UTF-8", "de_DE.ISO-8859-1"}, true},
    {"modifier after the codeset",   {false, ascii, "", "", "xx_YY.UTF-8@euro"},            true},
    {"not installed, nothing named", {false, ascii, "", "", ""},                            false},
};
// clang-format on

TEST(LocaleCharset, InstalledLocalesByCodesetOthersByName) {
    for (const Case& test : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label
        // tells which row failed.
        EXPECT_EQ(localeIsUtf8(test.facts), test.utf8) << test.what;
    }
}

}  // namespace
}  // namespace console::tty
