/*
 * Sorts TERM by prefix, so `rxvt-unicode` counts as rxvt and `linux-16color` as the Linux console.
 */
#include "console/vt/terminal_family.h"

namespace console::vt {

TerminalFamily terminalFamily(std::string_view term) {
    if (term.starts_with("rxvt")) return TerminalFamily::rxvt;
    if (term.starts_with("linux")) return TerminalFamily::linuxConsole;
    return TerminalFamily::xterm;
}

}  // namespace console::vt
