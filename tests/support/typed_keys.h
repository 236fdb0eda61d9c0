// What a terminal sends for the keys the tests type: the xterm family's
// forms, and the keyboard protocol's where it is in force. Written from the
// terminals' own documentation, not from the decoder's tables.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rere::testing::typed {

inline constexpr std::string_view esc = "\x1b";
inline constexpr std::string_view ctrlC = "\x03";
inline constexpr std::string_view ctrlBackslash = "\x1c";
inline constexpr std::string_view ctrlZ = "\x1a";
inline constexpr std::string_view up = "\x1b[A";
inline constexpr std::string_view pageUp = "\x1b[5~";
inline constexpr std::string_view f7 = "\x1b[18~";
// With the protocol's "disambiguate escape codes" pushed, ESC needs no
// wait to tell it from the start of a sequence.
inline constexpr std::string_view escInKeyboardProtocol = "\x1b[27u";

// The keys of the end-to-end scenarios by the PC's names for them.
struct NamedKey {
    std::string_view name;
    std::string_view bytes;
};

// clang-format off
inline constexpr NamedKey namedKeys[] = {
    {"Esc",    esc},
    {"Ctrl+C", ctrlC},
    {"Up",     up},
    {"PgUp",   pageUp},
    {"F7",     f7},
    {"Space",  " "},
};
// clang-format on

// What the key named `name` sends; a printable character sends itself.
inline std::string_view bytesOfKey(std::string_view name) {
    for (const NamedKey& key : namedKeys) {
        if (key.name == name) return key.bytes;
    }
    if (name.size() == 1) return name;
    throw std::invalid_argument("no key is named " + std::string(name));
}

}  // namespace rere::testing::typed
