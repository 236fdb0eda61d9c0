// Reads what a terminal itself shows into a dump in the fixtures' format
// (screen_dump.h), for screen_check to compare with a fixture.
//
// usage:
//   read_screen pane CAPTURE DUMP
//       CAPTURE is what `tmux capture-pane -e -p -N` printed for a pane of
//       80x25: its cells with their colours as SGR sequences.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/e2e/vterm_screen.h"
#include "tests/terminals/screen_dump.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// tmux writes each row's cells with the SGR changes between them, carrying
// the attributes from one row to the next, so the rows are fed in a row
// to a terminal of the pane's size, each from its first column.
std::string readPane(const std::string& capture) {
    e2e::VtermScreen pane(console::screenRows, console::screenColumns);
    std::istringstream rows(readFile(capture));
    int row = 0;
    for (std::string line; row < console::screenRows && std::getline(rows, line);) {
        pane.feed("\x1b[" + std::to_string(++row) + ";1H" + line);
    }
    if (row < console::screenRows) throw std::runtime_error(capture + " has fewer than 25 rows");
    return terminals::formatDump(pane, "read from tmux's capture-pane: " + capture);
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s pane CAPTURE DUMP\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(argv[0]);
    const std::string_view mode = argv[1];
    try {
        if (mode == "pane" && argc == 4) {
            writeFile(argv[3], readPane(argv[2]));
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return usage(argv[0]);
}
