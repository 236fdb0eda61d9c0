// What rere asks of a terminal besides drawing cells: the start-up
// queries, the one-line scroll off the last row, and the keyboard
// protocol's flags.
#pragma once

#include <string_view>

namespace console::vt {

// In one write: where the cursor is, then the keyboard protocol's flags,
// then where the cursor is again. The start position comes from a report
// asked for before anything else, as some terminals read other queries as
// commands (st takes CSI ? u for CSI u, "restore the saved cursor", and
// moves its cursor to the top left). A terminal answers in order: one that
// has the protocol answers its query before the second cursor report, one
// that lacks it ignores it, so the second report closes the answers without
// a wait of its own.
inline constexpr std::string_view startQueries = "\x1b[6n\x1b[?u\x1b[6n";
inline constexpr int startCursorReports = 2;

// Margins around rows 1 to 24, an index on row 24 that scrolls just them,
// margins off again. Row 25 stays where it is.
inline constexpr std::string_view scrollRowsAboveLast =
    "\x1b[0m\x1b[1;24r\x1b[24;1H\x1b"
    "D\x1b[r";

// Where the program's flags stand on the terminal's keyboard protocol
// stack. Owed: the terminal has the protocol, and the next frame pushes
// them (the first frame, or the first after a stop that popped them).
// Pushed: every way out pops them.
enum class KeyboardProtocol { absent, owed, pushed };

// The keyboard protocol's stack of flags in the terminal: flag 1,
// "disambiguate escape codes", makes the ESC key CSI 27 u, which needs no
// wait to tell it from the start of a sequence; and the pop that takes the
// program's entry off again.
inline constexpr std::string_view keyboardProtocolPush = "\x1b[>1u";
inline constexpr std::string_view keyboardProtocolPop = "\x1b[<u";

}  // namespace console::vt
