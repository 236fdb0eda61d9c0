// console_reader PID DUMP: writes what the console of the Windows process
// PID holds in the top left 80x25 cells of its window, and its cursor, to
// the file DUMP in the screen fixtures' format, with a cursor line after
// the legend: "cursor ROW;COLUMN shown" or "... hidden".
//
// The terminal matrix's reader of wine's console. It attaches to the
// console as a program of its own, started from outside the terminal that
// shows it, and reads the console's own cells with ReadConsoleOutputW: what
// a Windows console would show of them, not what wine drew into the
// terminal. Each cell keeps its attribute's colours as they stand, so that
// a bright background shows as one. Exits 0 once DUMP is written, 1 when
// the console cannot be attached to or read, 2 on a wrong command line.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/screen_fixture.h"
#include "tests/windows/console_pane.h"

namespace {

int failed(const char* what) {
    std::fprintf(stderr, "console_reader: %s (error %lu)\n", what, GetLastError());
    return 1;
}

// The fixture text of `screen` with the cursor's line after its legend.
std::string dumpOf(const console::CellScreen& screen, console::Position cursor, bool shown) {
    std::string dump =
        rere::testing::formatScreen(screen, "wine's console, read with ReadConsoleOutputW");
    const std::size_t legendEnd = dump.find('\n', dump.find("\nlegend ") + 1);
    dump.insert(legendEnd + 1, "cursor " + std::to_string(cursor.row) + ";" +
                                   std::to_string(cursor.column) +
                                   (shown ? " shown\n" : " hidden\n"));
    return dump;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: console_reader PID DUMP\n", stderr);
        return 2;
    }
    // A program started from outside has a console of its own, or none.
    FreeConsole();
    if (!AttachConsole(std::stoul(argv[1]))) return failed("cannot attach to the console");
    const rere::testing::ConsolePane pane;
    const std::optional<console::CellScreen> screen = rere::testing::windowCells(pane.output());
    if (!screen) return failed("cannot read the console's cells");
    std::ofstream(argv[2], std::ios::binary)
        << dumpOf(*screen, pane.cursor(), pane.cursorVisible());
    return 0;
}
