#include "tests/terminals/pane_capture.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/e2e/vterm_screen.h"

namespace terminals {

// tmux carries the attributes from one row to the next rather than
// setting them again at each row's start, so the rows are fed in a row to
// a terminal of the pane's size, each from its first column.
DumpedScreen readPaneCapture(std::string_view capture) {
    e2e::VtermScreen pane(console::screenRows, console::screenColumns);
    std::istringstream rows{std::string(capture)};
    int row = 0;
    for (std::string line; row < console::screenRows && std::getline(rows, line);) {
        pane.feed("\x1b[" + std::to_string(++row) + ";1H" + line);
    }
    if (row < console::screenRows) throw std::runtime_error("the capture has fewer than 25 rows");
    DumpedScreen shown;
    for (int at = 1; at <= console::screenRows; ++at) {
        for (int column = 1; column <= console::screenColumns; ++column) {
            shown.set(at, column, pane.cell(at, column));
        }
    }
    return shown;
}

}  // namespace terminals
