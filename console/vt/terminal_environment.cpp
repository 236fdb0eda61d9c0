/*
 * Reads environment variables and matches terminal values exactly, case included.
 */
#include "console/vt/terminal_environment.h"

#include <cstdlib>

namespace console::vt {

std::string_view environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    // A view cannot be built from getenv's null.
    return value ? value : "";
}

bool cannotPlaceTheCursor(std::string_view term) { return term == "dumb"; }

bool takesTrueColor(std::string_view colorTerm) {
    return colorTerm == "truecolor" || colorTerm == "24bit";
}

}  // namespace console::vt
