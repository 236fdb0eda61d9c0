// Reading a tmux pane's own cells back, from what `tmux capture-pane -e -p
// -N` prints: each row's cells, with the SGR changes between them.
#pragma once

#include <string_view>

#include "tests/terminals/screen_dump.h"

namespace terminals {

// The top-left 80x25 cells of the pane in `capture`; throws
// std::runtime_error when it has fewer than 25 rows.
DumpedScreen readPaneCapture(std::string_view capture);

}  // namespace terminals
