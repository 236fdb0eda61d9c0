// runOnConsole on a Unix terminal: the checks before anything is touched,
// the session and the console, and the end.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/text_console.h"
#include "console/tty/locale_charset.h"
#include "console/tty/standard_descriptors.h"
#include "console/tty/terminal_console.h"
#include "console/tty/terminal_session.h"
#include "console/tty/terminal_size.h"

namespace console {
namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The environment only tells how to talk to the terminal: the locale's
// character set, whether it takes 24-bit colour, and which family's keys
// it sends.
vt::TerminalStyle terminalStyle() {
    const bool installed = std::setlocale(LC_CTYPE, "") != nullptr;
    const bool utf8 = tty::localeIsUtf8({.installed = installed,
                                         .codeset = nl_langinfo(CODESET),
                                         .lcAll = environment("LC_ALL"),
                                         .lcCtype = environment("LC_CTYPE"),
                                         .lang = environment("LANG")});
    const std::string_view colorTerm = environment("COLORTERM");
    return {.utf8 = utf8, .trueColor = colorTerm == "truecolor" || colorTerm == "24bit"};
}

// A terminal that can only print line after line has no place for a box.
// An unset or empty TERM is no such claim: it gets what xterm gets.
bool cannotPlaceTheCursor(std::string_view term) { return term == "dumb"; }

}  // namespace

int runOnConsole(void (*program)(TextConsole&), ScreenSize needed) {
    if (!tty::standardDescriptorsOpen()) return 1;
    const std::string_view term = environment("TERM");
    if (cannotPlaceTheCursor(term)) {
        std::fprintf(stderr, "rere: this terminal (TERM=%.*s) cannot place the cursor\n",
                     static_cast<int>(term.size()), term.data());
        return 1;
    }

    const int input = STDIN_FILENO;
    const int output = STDOUT_FILENO;
    const bool inputIsTerminal = ::isatty(input) == 1;
    const bool outputIsTerminal = ::isatty(output) == 1;

    const ScreenSize size = tty::terminalSize(outputIsTerminal  ? output
                                              : inputIsTerminal ? input
                                                                : -1);
    if (!fits(size, needed)) {
        std::fprintf(stderr, "rere: the terminal is %dx%d; the help screen needs at least %dx%d\n",
                     size.columns, size.rows, needed.columns, needed.rows);
        return 1;
    }

    const vt::TerminalStyle style = terminalStyle();
    tty::TerminalSession session(inputIsTerminal ? input : -1, output);
    tty::TerminalConsole console(session, {.inputFd = input,
                                           .inputIsTerminal = inputIsTerminal,
                                           .outputFd = output,
                                           .style = style,
                                           .family = vt::terminalFamily(term),
                                           .minimum = needed});
    if (inputIsTerminal && outputIsTerminal) console.queryStartPosition();
    int status = 0;
    try {
        program(console);
        status = console.endStatus();
    } catch (const InputClosed& closed) {
        console.endProcess(closed.status);
        status = closed.status;
    }
    session.restore();
    return status;
}

}  // namespace console
