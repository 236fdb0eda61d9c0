#include "console/windowed_console.h"

#include <utility>

namespace console {

WindowedConsole::WindowedConsole(KeySource& keys, FrameSink& frames, DrawingArea area)
    : keys_(keys),
      frames_(frames),
      area_(area),
      end_(endPositionBelow(area.drawn.rows, std::nullopt)) {
    readWindow();
}

void WindowedConsole::startAt(std::optional<Position> cursor) {
    if (cursor && cursor->row == screenRows) {
        screen_.scrollForStart();
        scrollOwed_ = true;
    }
    end_ = endPositionBelow(area_.drawn.rows, cursor);
}

KeyText WindowedConsole::pollKey() {
    if (typedAhead_.empty()) return keys_.takeKey();
    KeyText key(1, typedAhead_.front());
    typedAhead_.remove_prefix(1);
    return key;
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

// While the window is too small, or the shell's, touched cells wait for the
// repaint that follows its growing back, or its return.
void WindowedConsole::flush() {
    if (tooSmall_ || !frames_.canShow() || (screen_.touched().none() && !scrollOwed_)) return;
    send(screen_.takeTouched());
}

void WindowedConsole::repaint() {
    frames_.forget();
    screen_.takeTouched();
    send(screen_.drawn());
}

void WindowedConsole::send(const CellSet& cells) {
    tellEndPosition();
    const CellSet shown = cells & inWindow_;
    frames_.send({screen_, shown, std::exchange(scrollOwed_, false)});
}

void WindowedConsole::tellEndPosition() {
    if (std::exchange(endPositionTold_, true)) return;
    frames_.setEndPosition(end_);
}

// A terminal the shell holds was put back when it was handed over.
void WindowedConsole::endProcess(int status) {
    endStatus_ = status;
    frames_.prepareEnd();
    if (!frames_.canShow() || (tooSmall_ && !endPositionTold_)) return;
    tellEndPosition();
    const CellSet last = tooSmall_ ? CellSet{} : screen_.takeTouched() & inWindow_;
    frames_.end({screen_, last, !tooSmall_ && std::exchange(scrollOwed_, false)}, end_);
}

std::optional<Failure> WindowedConsole::failure() const {
    if (std::optional<Failure> failure = keys_.failure()) return failure;
    return frames_.failure();
}

int runToTheEnd(void (*program)(TextConsole&), WindowedConsole& console,
                std::string_view typedAhead) {
    console.typeAhead(typedAhead);
    try {
        program(console);
    } catch (const InputClosed& closed) {
        console.endProcess(closed.status);
    }
    if (!console.endStatus()) console.endProcess(0);
    return *console.endStatus();
}

}  // namespace console
