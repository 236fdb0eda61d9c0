#include "console/windows/windows_console.h"

#include <optional>

namespace console::windows {
WindowsConsole::WindowsConsole(KeyInput& input, FrameOutput& output, ScreenSize minimum)
    : input_(input), output_(output), minimum_(minimum) {
    takeSize();
    const std::optional<Position> start = output_.startPosition();
    if (start && start->row == screenRows) {
        screen_.scrollForStart();
        scrollOwed_ = true;
    }
    // The last row the program draws on is the prompt line.
    exitPosition_ = endPositionBelow(minimum_.rows, start).cursor;
    output_.setExitPosition(exitPosition_);
}

void WindowsConsole::takeSize() {
    const ScreenSize size = output_.windowSize();
    tooSmall_ = !fits(size, minimum_);
    inWindow_ = cellsWithin(size);
}

void WindowsConsole::waitForInput() {
    flush();
    if (output_.failed()) throw InputClosed{1};
    input_.wait();
    // The window may have moved in the buffer, been cut or reflowed: every
    // cell the program drew goes out again, once it is large enough.
    if (input_.takeResize()) {
        ConsoleSession::Hold hold;
        output_.takeWindow();
        takeSize();
        output_.setExitPosition(exitPosition_);
        if (!tooSmall_) repaint();
    }
}

// The start-up scroll, if still owed, then those of `cells` inside the
// window.
void WindowsConsole::sendFrame(const CellSet& cells) {
    if (scrollOwed_) output_.scrollRowsAboveLast();
    scrollOwed_ = false;
    output_.send(screen_, cells & inWindow_);
}

// While the window is too small, touched cells wait for the repaint that
// follows its growing back.
void WindowsConsole::flush() {
    if (tooSmall_ || (screen_.touched().none() && !scrollOwed_)) return;
    ConsoleSession::Hold hold;
    sendFrame(screen_.takeTouched());
}

void WindowsConsole::repaint() {
    output_.forget();
    screen_.takeTouched();
    sendFrame(screen_.drawn());
}

void WindowsConsole::endProcess(int status) {
    ConsoleSession::Hold hold;
    if (tooSmall_) {
        output_.forget();
    } else {
        sendFrame(screen_.takeTouched());
    }
    output_.end(exitPosition_);
    endStatus_ = status;
}

}  // namespace console::windows
