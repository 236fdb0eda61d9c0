/*
 * Answers whether a locale means UTF-8 by comparing names without regard to case: a loaded
 * locale's codeset must match whole, while a name that could not be loaded is searched for the
 * charset.
 */
#include "console/tty/locale_charset.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace console::tty {
namespace {

// std::tolower is undefined for negative values, which a plain char above 127 can be.
int lowerCase(char letter) { return std::tolower(static_cast<unsigned char>(letter)); }

bool sameLetters(char a, char b) { return lowerCase(a) == lowerCase(b); }

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), sameLetters) !=
           text.end();
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLetters);
}

}  // namespace

bool localeIsUtf8(const LocaleFacts& facts) {
    if (facts.installed) {
        return equalIgnoringCase(facts.codeset, "UTF-8") ||
               equalIgnoringCase(facts.codeset, "utf8");
    }
    for (const std::string_view name : {facts.lcAll, facts.lcCtype, facts.lang}) {
        if (name.empty()) continue;
        // The first non-empty name settles it: LC_ALL=C with LANG=en_US.UTF-8 gives false.
        return containsIgnoringCase(name, "UTF-8") || containsIgnoringCase(name, "utf8");
    }
    return false;
}

}  // namespace console::tty
