// runOnConsole on a Unix terminal: the checks before anything is touched,
// the session and the console, and the end; or the screen as plain text.
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen_text.h"
#include "console/text_console.h"
#include "console/tty/failure.h"
#include "console/tty/job_control.h"
#include "console/tty/locale_charset.h"
#include "console/tty/standard_descriptors.h"
#include "console/tty/terminal_console.h"
#include "console/tty/terminal_session.h"
#include "console/tty/terminal_size.h"
#include "console/tty/write_all.h"
#include "console/vt/terminal_environment.h"

namespace console {
namespace {

// The locale the environment names is loaded on its own, asked for its
// character set and let go, not made the process's: nothing the program
// does depends on the process's locale, and a locale no longer used is
// unmapped. Its tables (128 KiB resident for C.UTF-8) are then held only
// while the codeset is read, not for the whole wait for keys.
bool namedLocaleIsUtf8() {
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
                                         .lcAll = vt::environmentVariable("LC_ALL"),
                                         .lcCtype = vt::environmentVariable("LC_CTYPE"),
                                         .lang = vt::environmentVariable("LANG")});
    if (named != none) ::freelocale(named);
    return utf8;
}

// The environment only tells how to talk to the terminal: the locale's
// character set, whether it takes 24-bit colour, and which family's keys
// it sends.
vt::TerminalStyle terminalStyle() {
    const std::string_view colorTerm = vt::environmentVariable("COLORTERM");
    return {.utf8 = namedLocaleIsUtf8(), .trueColor = vt::takesTrueColor(colorTerm)};
}

// From the checks to the end; the status the program ended with, or a
// Failure thrown, with the terminal as it was found.
int runOnTerminal(void (*program)(TextConsole&), const RunOptions& options) {
    const ScreenSize needed = options.needed;
    tty::checkStandardDescriptors();
    const std::string_view term = vt::environmentVariable("TERM");
    if (vt::cannotPlaceTheCursor(term)) throw tty::Failure{tty::FailureKind::cannotPlaceTheCursor};

    const int input = STDIN_FILENO;
    const int output = STDOUT_FILENO;
    const bool inputIsTerminal = ::isatty(input) == 1;
    const bool outputIsTerminal = ::isatty(output) == 1;
    // Started in the background, the size and everything after it are the
    // terminal's once the job is in the foreground.
    tty::waitUntilInForeground(inputIsTerminal ? input : outputIsTerminal ? output : -1);

    const ScreenSize size = tty::terminalSize(outputIsTerminal  ? output
                                              : inputIsTerminal ? input
                                                                : -1);
    if (!fits(size, needed)) {
        throw tty::Failure{tty::FailureKind::tooSmall, 0, size, needed};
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
    const int status = runToTheEnd(program, console, options.typedAhead);
    session.restore();
    if (const std::optional<tty::Failure> failure = console.failure()) throw tty::Failure(*failure);
    return status;
}

// The screen as text needs nothing of a terminal: not even standard input.
int printAsPlainText(void (*program)(TextConsole&), const RunOptions& options) {
    const std::string text = textAfterKeys(program, options.typedAhead, namedLocaleIsUtf8());
    if (!tty::writeAll(STDOUT_FILENO, text)) {
        throw tty::Failure{tty::FailureKind::cannotWrite, errno};
    }
    return 0;
}

// A reader that went away ends rere as it ends a program that never set
// SIGPIPE aside: quietly, by that signal, the terminal put back first. The
// signal's action is the parent's again by now; where that ignores it
// too, the failure is named like any other.
void endAsABrokenPipeDoes(const tty::Failure& failure) {
    if (failure.kind == tty::FailureKind::cannotWrite && failure.error == EPIPE) ::raise(SIGPIPE);
}

}  // namespace

int runOnConsole(void (*program)(TextConsole&), const RunOptions& options) {
    try {
        if (options.asPlainText) return printAsPlainText(program, options);
        return runOnTerminal(program, options);
    } catch (const tty::Failure& failure) {
        endAsABrokenPipeDoes(failure);
        tty::tellStandardError(tty::message(failure));
        return 1;
    }
}

}  // namespace console
