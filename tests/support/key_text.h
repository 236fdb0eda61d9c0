// PC keys as the tests write and print them. Header-only, so that tests
// which need nothing else of the support library can use it too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/text_console.h"

namespace rere::testing {

// The extended key with PC scan code `scanCode`: NUL, then the code.
inline console::KeyText pc(int scanCode) {
    return console::extendedKey(static_cast<std::uint8_t>(scanCode));
}

// Bytes in a readable form, so that a failure shows what went in.
inline std::string printable(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0x1b) {
            out += "ESC ";
        } else if (byte > 0x20 && byte < 0x7f) {
            out += c;
            out += ' ';
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X ", byte);
            out += hex;
        }
    }
    return out;
}

// One key: "NUL+65" for F7, the bytes of an ordinary key.
inline std::string describeKey(const console::KeyText& key) {
    if (key.size() == 2 && key[0] == '\0') {
        return "NUL+" + std::to_string(static_cast<std::uint8_t>(key[1]));
    }
    return printable(key);
}

}  // namespace rere::testing
