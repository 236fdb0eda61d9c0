// The console on Windows: the cell model, keys from a KeyInput, frames to a
// FrameOutput. Drawing only changes cells in memory; whenever the program
// is about to wait for a key, the cells touched since the last wait go out,
// holding the session's lock.
#pragma once

#include <optional>

#include "console/cell_console.h"
#include "console/windows/console_session.h"
#include "console/windows/frame_output.h"
#include "console/windows/key_input.h"

namespace console::windows {

class WindowsConsole final : public CellConsole {
public:
    // Started with the cursor on row 25 of the window, rows 1 to 24 scroll
    // up one line before the first frame. While the window is smaller than
    // `minimum`, nothing is drawn; keys are still read, and every drawn cell
    // goes out again once it has grown.
    WindowsConsole(KeyInput& input, FrameOutput& output, ScreenSize minimum);

    KeyText pollKey() override { return input_.takeKey(); }
    void waitForInput() override;
    // Every cell stays as it is; the cursor shows again where the shell's
    // prompt covers neither the box nor the prompt line: at the start
    // position when that lay on row 23 or lower, else at column 1 of row 23.
    // A way out that bypasses the program leaves it there too.
    void endProcess(int status) override;

    // Some frame, the end's included, could not be written.
    bool outputFailed() const { return output_.failed(); }

private:
    void takeSize();
    void flush();
    void repaint();
    void sendFrame(const CellSet& cells);

    KeyInput& input_;
    FrameOutput& output_;
    ScreenSize minimum_;
    bool tooSmall_ = false;
    // The cells inside the window: the console would clip the others, or
    // a pipe's reader wrap them.
    CellSet inWindow_;
    bool scrollOwed_ = false;
    Position exitPosition_;
};

}  // namespace console::windows
