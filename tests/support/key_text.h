// PC keys as the tests write and print them: by their names in the PC's
// chart (pc_scan_codes.h). Header-only, so that tests which need nothing
// else of the support library can use it too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "tests/support/pc_scan_codes.h"

namespace rere::testing {

// The extended key named `key` in the chart, as pc("Ctrl+Left").
inline console::KeyText pc(PcKeyName key) { return console::extendedKey(key.code); }

// The same for a name made while the test runs, as "Alt+" + letter.
inline console::KeyText pcKeyNamed(std::string_view name) {
    const std::optional<std::uint8_t> code = scanCodeNamed(name);
    if (!code) throw std::invalid_argument("no PC key is named " + std::string(name));
    return console::extendedKey(*code);
}

// Bytes in a readable form, one byte a word, so that a failure shows what
// went in: "ESC [ 1 ; 5 D".
inline std::string printable(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (!out.empty()) out += ' ';
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0x1b) {
            out += "ESC";
        } else if (byte > 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", byte);
            out += hex;
        }
    }
    return out;
}

// One key: its name in the chart for an extended key ("F7"), NUL and the
// code for one the chart lacks ("NUL+200"), the bytes of an ordinary key.
inline std::string describeKey(const console::KeyText& key) {
    if (key.size() == 2 && key[0] == '\0') {
        const auto code = static_cast<std::uint8_t>(key[1]);
        if (const std::optional<std::string_view> name = nameOfScanCode(code)) {
            return std::string(*name);
        }
        return "NUL+" + std::to_string(code);
    }
    return printable(key);
}

}  // namespace rere::testing
