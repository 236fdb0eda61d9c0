// What a terminal sends back to the queries rere makes at start-up. They
// arrive among the keys but are none.
#pragma once

#include <optional>
#include <string_view>

namespace console::vt {

struct CursorReport {
    int row = 0;
    int column = 0;
};

// The row and column of a complete `CSI row;column R`, the answer to the
// cursor position query `CSI 6n`.
std::optional<CursorReport> cursorPositionReport(std::string_view sequence);

// The flags of a complete `CSI ? flags u`, the keyboard protocol's answer
// to its query `CSI ? u`.
std::optional<int> keyboardFlagsReport(std::string_view sequence);

}  // namespace console::vt
