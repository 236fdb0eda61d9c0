#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/terminal_console.h"
#include "console/terminal_size.h"
#include "console/text_console.h"

namespace console {
namespace {

// The help screen reaches column 59 and row 22.
constexpr TerminalSize neededSize{.columns = 59, .rows = 22};

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The environment only tells how to talk to the terminal: the locale's
// character set, whether it takes 24-bit colour, and which family's keys
// it sends.
TerminalStyle terminalStyle() {
    std::setlocale(LC_CTYPE, "");
    const std::string_view codeset = nl_langinfo(CODESET);
    const std::string_view colorTerm = environment("COLORTERM");
    return {.utf8 = codeset == "UTF-8" || codeset == "utf8",
            .trueColor = colorTerm == "truecolor" || colorTerm == "24bit"};
}

}  // namespace

int runOnTerminal(void (*program)(TextConsole&)) {
    const int input = STDIN_FILENO;
    const int output = STDOUT_FILENO;
    const bool inputIsTerminal = ::isatty(input) == 1;
    const bool outputIsTerminal = ::isatty(output) == 1;

    const TerminalSize size =
        terminalSize(outputIsTerminal ? output : inputIsTerminal ? input : -1);
    if (!fits(size, neededSize)) {
        std::fprintf(stderr, "rere: the terminal is %dx%d; the help screen needs at least %dx%d\n",
                     size.columns, size.rows, neededSize.columns, neededSize.rows);
        return 1;
    }

    const TerminalStyle style = terminalStyle();
    TerminalSession session(inputIsTerminal ? input : -1, output);
    TerminalConsole console(input, output, session, style, terminalFamily(environment("TERM")),
                            neededSize);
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
