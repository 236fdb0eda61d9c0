// Whether the terminal takes UTF-8, as the locale tells it. The decision is
// pure so that every combination of locale and environment can be tried
// without installing locales.
#pragma once

#include <string_view>

namespace console::tty {

struct LocaleFacts {
    // The locale the environment names for LC_CTYPE could be loaded: it is
    // installed, and `codeset` is its character set.
    bool installed = false;
    std::string_view codeset;  // nl_langinfo(CODESET) in that locale
    std::string_view lcAll;
    std::string_view lcCtype;
    std::string_view lang;
};

// An installed locale is believed: its codeset decides. A locale that is
// not installed here may still be what the terminal speaks (a name sent
// over ssh from another machine), so its name decides: the first non-empty
// of LC_ALL, LC_CTYPE and LANG, UTF-8 when it says "UTF-8" or "utf8" in
// any case.
bool localeIsUtf8(const LocaleFacts& facts);

}  // namespace console::tty
