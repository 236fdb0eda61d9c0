// What a terminal sends for the keys the tests type: the xterm family's
// forms, and the keyboard protocol's where it is in force. Written from the
// terminals' own documentation, not from the decoder's tables.
#pragma once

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

}  // namespace rere::testing::typed
