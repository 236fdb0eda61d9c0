// What a terminal is asked at the start, before the first frame: where its
// cursor is, and whether it has the keyboard protocol.
#pragma once

#include <optional>

#include "console/cell_screen.h"
#include "console/vt/terminal_frame_sink.h"
#include "console/vt/terminal_key_source.h"

namespace console::vt {

// Asks in one write and waits up to a second for the answers, keeping the
// keys typed meanwhile; the cursor's position, or empty when no answer came
// in time or the queries could not be sent. A terminal whose answers show
// that it has the keyboard protocol is owed the program's flags.
std::optional<Position> askStartPosition(TerminalKeySource& keys, TerminalFrameSink& frames);

}  // namespace console::vt
