#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/terminal_console.h"
#include "console/text_console.h"

namespace console {
namespace {

// The help screen reaches column 59 and row 22.
constexpr int neededColumns = 59;
constexpr int neededRows = 22;

struct TerminalSize {
    int columns = screenColumns;
    int rows = screenRows;
};

// A terminal that reports no size, or no terminal at all, counts as 80x25.
TerminalSize terminalSize(int fd) {
    winsize size{};
    if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return {};
    }
    return {size.ws_col, size.ws_row};
}

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The character set the locale's name gives ("en_US.UTF-8@euro"), taken
// from the name rather than from setlocale(): the terminal speaks what the
// user named whether or not that locale is installed, and loading it would
// cost a fifth of the start-up.
bool localeNamesUtf8() {
    std::string_view name;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = environment(variable);
        if (!name.empty()) break;
    }
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    std::string folded;
    for (const char letter : codeset) {
        if (letter != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return folded == "utf8";
}

// The environment only tells how to talk to the terminal: the locale's
// character set, whether it takes 24-bit colour, and which family's keys
// it sends.
TerminalStyle terminalStyle() {
    const std::string_view colorTerm = environment("COLORTERM");
    return {.utf8 = localeNamesUtf8(),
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
    if (size.columns < neededColumns || size.rows < neededRows) {
        std::fprintf(stderr, "rere: the terminal is %dx%d; the help screen needs at least %dx%d\n",
                     size.columns, size.rows, neededColumns, neededRows);
        return 1;
    }

    const TerminalStyle style = terminalStyle();
    TerminalSession session(inputIsTerminal ? input : -1, output);
    TerminalConsole console(input, output, session, style, terminalFamily(environment("TERM")));
    if (inputIsTerminal && outputIsTerminal) console.scrollIfCursorOnLastRow();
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
