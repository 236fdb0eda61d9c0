#include "console/windowed_console.h"

#include <utility>

namespace console {

WindowedConsole::WindowedConsole(KeySource& keys, FrameSink& frames, DrawingArea area)
    : keys_(keys),
      frames_(frames),
      area_(area),
      end_(endPositionBelow(area.drawn.rows, std::nullopt)) {
    readWindow();
    frames_.setEndPosition(end_);
}

void WindowedConsole::startAt(std::optional<Position> cursor) {
    if (cursor && cursor->row == screenRows) {
        screen_.scrollForStart();
        scrollOwed_ = true;
    }
    end_ = endPositionBelow(area_.drawn.rows, cursor);
    frames_.setEndPosition(end_);
}

void WindowedConsole::readWindow() {
    const ScreenSize size = frames_.windowSize();
    tooSmall_ = !fits(size, area_.minimumWindow);
    inWindow_ = cellsWithin(size);
}

void WindowedConsole::waitForInput() {
    flush();
    if (inputEnded_ || failure()) throw InputClosed{failure() ? 1 : 0};
    switch (keys_.wait()) {
    case Wake::input:
        return;
    case Wake::repaint:
        // After a stop the shell may have written anywhere, and after a
        // resize the window may have cut, moved or reflowed what it showed:
        // every cell the program drew goes out again, once it fits.
        readWindow();
        if (!tooSmall_) repaint();
        return;
    case Wake::inputEnded:
        inputEnded_ = true;
        return;
    }
}

// While the window is too small, touched cells wait for the repaint that
// follows its growing back.
void WindowedConsole::flush() {
    if (tooSmall_ || (screen_.touched().none() && !scrollOwed_)) return;
    send(screen_.takeTouched());
}

void WindowedConsole::repaint() {
    frames_.forget();
    screen_.takeTouched();
    send(screen_.drawn());
}

void WindowedConsole::send(const CellSet& cells) {
    const CellSet shown = cells & inWindow_;
    frames_.send({screen_, shown, std::exchange(scrollOwed_, false)});
}

void WindowedConsole::endProcess(int status) {
    endStatus_ = status;
    const CellSet last = tooSmall_ ? CellSet{} : screen_.takeTouched() & inWindow_;
    frames_.end({screen_, last, !tooSmall_ && std::exchange(scrollOwed_, false)}, end_);
}

std::optional<Failure> WindowedConsole::failure() const {
    if (std::optional<Failure> failure = keys_.failure()) return failure;
    return frames_.failure();
}

}  // namespace console
