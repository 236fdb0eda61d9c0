// What rere asks of a terminal besides drawing cells: the start-up
// queries, the one-line scroll off the last row, and the keyboard
// protocol's flags.
#pragma once

#include <string_view>

namespace console::vt {

// In one write, the keyboard protocol's query first: a terminal that has
// the protocol answers it before the cursor report, one that lacks it
// ignores it, so the cursor report also says that no flags report is
// coming.
inline constexpr std::string_view startQueries = "\x1b[?u\x1b[6n";

// Margins around rows 1 to 24, an index on row 24 that scrolls just them,
// margins off again. Row 25 stays where it is.
inline constexpr std::string_view scrollRowsAboveLast =
    "\x1b[0m\x1b[1;24r\x1b[24;1H\x1b"
    "D\x1b[r";

// The keyboard protocol's stack of flags in the terminal: flag 1,
// "disambiguate escape codes", makes the ESC key CSI 27 u, which needs no
// wait to tell it from the start of a sequence; and the pop that takes the
// program's entry off again.
inline constexpr std::string_view keyboardProtocolPush = "\x1b[>1u";
inline constexpr std::string_view keyboardProtocolPop = "\x1b[<u";

}  // namespace console::vt
