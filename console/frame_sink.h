// Where a console's frames go: a terminal's bytes, the Windows console's
// cells, a window held in memory. The pump (WindowedConsole) decides what
// each frame holds; a sink only shows it.
#pragma once

#include <optional>

#include "console/cell_screen.h"
#include "console/end_position.h"
#include "console/failure.h"

namespace console {

struct Frame {
    const CellScreen& screen;
    // The cells to show, all inside the window.
    const CellSet& cells;
    // The start on the window's last row: rows 1 to 24 move up one line,
    // row 24 blank, before the cells.
    bool scrollFirst = false;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;

    // The size of the window the cells show in, found afresh: it may have
    // changed since it was last asked.
    virtual ScreenSize windowSize() = 0;

    // Whether the window is the program's to draw in now. A terminal that a
    // stop has handed to the shell is not, until a continue in the
    // foreground takes it again and asks for a repaint.
    virtual bool canShow() const { return true; }

    // `frame`'s cells, then the cursor's visibility as the screen has it.
    virtual void send(const Frame& frame) = 0;

    // The run is ending, its last frame still to come: nothing that could
    // cut that frame short may come between it and the process's end.
    virtual void prepareEnd() {}

    // The last frame and the end of the run, together: the cursor at `end`
    // and shown as it was found.
    virtual void end(const Frame& last, const EndPosition& end) = 0;

    // What the window shows is no longer known: the next cells go out in
    // full, the cursor's visibility with them.
    virtual void forget() = 0;

    // Where a way out that bypasses the program leaves the cursor: told
    // before the first frame, which hides the cursor; until then a way out
    // leaves the cursor and the screen alone.
    virtual void setEndPosition(const EndPosition& end) = 0;

    // Why a frame could not be shown, once one could not.
    virtual std::optional<Failure> failure() const = 0;
};

}  // namespace console
