// runOnConsole on a Unix terminal: the checks before anything is touched,
// the session and the console, and the end.
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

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

// The locale the environment names is loaded on its own, asked for its
// character set and let go, not made the process's: nothing the program
// does depends on the process's locale, and a locale no longer used is
// unmapped. Its tables (128 KiB resident for C.UTF-8) are then held only
// while the codeset is read, not for the whole wait for keys.
bool localeIsUtf8() {
    // (locale_t)0: no base to start from, and what a failed newlocale gives.
    constexpr locale_t none{};
    const locale_t named = ::newlocale(LC_CTYPE_MASK, "", none);
    // Asked as the thread's locale: a statically linked C library answers
    // nl_langinfo_l with the C locale's codeset. The string lives as long
    // as the locale.
    const char* codeset = "";
    if (named != none) {
        const locale_t previous = ::uselocale(named);
        codeset = nl_langinfo(CODESET);
        ::uselocale(previous);
    }
    const bool utf8 = tty::localeIsUtf8({.installed = named != none,
                                         .codeset = codeset,
                                         .lcAll = environment("LC_ALL"),
                                         .lcCtype = environment("LC_CTYPE"),
                                         .lang = environment("LANG")});
    if (named != none) ::freelocale(named);
    return utf8;
}

// The environment only tells how to talk to the terminal: the locale's
// character set, whether it takes 24-bit colour, and which family's keys
// it sends.
vt::TerminalStyle terminalStyle() {
    const std::string_view colorTerm = environment("COLORTERM");
    return {.utf8 = localeIsUtf8(), .trueColor = colorTerm == "truecolor" || colorTerm == "24bit"};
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
