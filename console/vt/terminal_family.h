// Where terminals disagree on a sequence, TERM decides: CSI 23~ and CSI 24~
// are F11 and F12 in the xterm family but Shift+F1 and Shift+F2 under rxvt
// and the Linux console.
#pragma once

#include <string_view>

namespace console::vt {

enum class TerminalFamily { xterm, rxvt, linuxConsole };

// The family of a TERM value; anything unknown, or nothing, is xterm's.
TerminalFamily terminalFamily(std::string_view term);

}  // namespace console::vt
