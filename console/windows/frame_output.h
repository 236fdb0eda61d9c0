// Where a Windows console's frames go: cells into the console's window, or
// the terminal backend's bytes to a pipe or file.
#pragma once

#include <optional>

#include "console/cell_screen.h"

namespace console::windows {

class FrameOutput {
public:
    virtual ~FrameOutput() = default;

    // The size of the window the cells go to.
    virtual ScreenSize windowSize() const = 0;
    // Where the cursor stood in that window when the run started, if known.
    virtual std::optional<Position> startPosition() const = 0;
    // The window may have moved or changed its size: look again.
    virtual void takeWindow() = 0;

    // Rows 1 to 24 of the window up one line, row 24 blank.
    virtual void scrollRowsAboveLast() = 0;
    // `cells` of `screen`, and the cursor's visibility.
    virtual void send(const CellScreen& screen, const CellSet& cells) = 0;
    // What the window showed is no longer known: the next cells go out in
    // full, the cursor's visibility with them.
    virtual void forget() = 0;
    // The end of the run: the cursor at `exit` in the window, shown (on a
    // console, as it was found).
    virtual void end(Position exit) = 0;
    // Tells the session where a way out that bypasses the program leaves
    // the cursor.
    virtual void setExitPosition(Position exit) = 0;

    // True once output has failed: the console or the reader is gone.
    virtual bool failed() const = 0;
};

}  // namespace console::windows
