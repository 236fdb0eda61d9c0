// What the environment says about the terminal that takes the bytes: the
// same words for every backend that writes them.
#pragma once

#include <string_view>

namespace console::vt {

// The value of an environment variable; unset is empty.
std::string_view environmentVariable(const char* name);

// A terminal that can only print line after line (TERM=dumb) has no place
// for a box. An unset or empty TERM is no such claim: it gets what xterm
// gets.
bool cannotPlaceTheCursor(std::string_view term);

// COLORTERM says the terminal takes 24-bit colour: the exact VGA colours
// are sent, so the screen looks the same under any colour theme.
bool takesTrueColor(std::string_view colorTerm);

}  // namespace console::vt
