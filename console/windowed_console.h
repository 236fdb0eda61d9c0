// The console every platform runs, and the pump inside it: the drawing
// operations change the cells of one CellScreen, and whenever the program
// is about to wait for a key, the cells touched since the last wait go out
// as one frame, those the window shows. Keys come from a KeySource and
// frames go to a FrameSink; a platform brings only those two. A fix to
// resizing or to the end is made here, once.
#pragma once

#include <optional>
#include <string_view>

#include "console/cell_screen.h"
#include "console/end_position.h"
#include "console/failure.h"
#include "console/frame_sink.h"
#include "console/key_source.h"
#include "console/text_console.h"

namespace console {

class WindowedConsole : public TextConsole {
public:
    using TextConsole::locate;
    using TextConsole::setColor;

    WindowedConsole(KeySource& keys, FrameSink& frames, DrawingArea area);
    WindowedConsole(const WindowedConsole&) = delete;
    WindowedConsole& operator=(const WindowedConsole&) = delete;

    // Where the cursor stood when the run started, once that is known and
    // before the first frame. On row 25, rows 1 to 24 scroll up one line
    // with the first frame. Below the drawing, the end leaves the cursor
    // there; anywhere else, or not known, at column 1 under the drawing.
    void startAt(std::optional<Position> cursor);

    // Ordinary keys, one per byte, that come before any the key source
    // reads, as if typed before the start.
    void typeAhead(std::string_view keys) { typedAhead_ = keys; }

    // The border, the PC screen's edge, has no counterpart in a terminal or
    // a console window: no console here shows it.
    void setColor(std::optional<CellColor> foreground, std::optional<CellColor> background,
                  std::optional<CellColor> /*border*/) override {
        screen_.setColor(foreground, background);
    }
    void locate(int row, int column, std::optional<bool> cursorVisible) final {
        screen_.locate(row, column, cursorVisible);
    }
    void printText(std::string_view bytes, bool lineEnd) final {
        screen_.printText(bytes, lineEnd);
    }
    void printSpaces(int count) final { screen_.printSpaces(count); }

    KeyText pollKey() final;
    // While the window is smaller than the program's minimum, nothing is
    // drawn: keys are still read, and every drawn cell goes out again once
    // the window has grown back.
    void waitForInput() final;
    // Every cell stays as it is; the cursor shows again at the end position,
    // under the drawing. The last frame and the end go out together. A
    // window that was never drawn in is left as it was found.
    void endProcess(int status) final;

    // What cut the run short: the input's failure, else the output's (once
    // output has failed, nothing more is read).
    std::optional<Failure> failure() const;

    // The cells as the program drew them.
    const CellScreen& screen() const { return screen_; }
    // Set by endProcess: the status the run ended with.
    std::optional<int> endStatus() const { return endStatus_; }

protected:
    // The window was found showing `found`, before anything was drawn.
    void startFrom(const CellScreen& found) { screen_ = found; }

private:
    void readWindow();
    void flush();
    void repaint();
    void send(const CellSet& cells);
    void tellEndPosition();

    CellScreen screen_;
    KeySource& keys_;
    FrameSink& frames_;
    DrawingArea area_;
    bool tooSmall_ = false;
    // The cells inside the window: a cell past its edge would wrap onto the
    // next row or be clamped onto the last one.
    CellSet inWindow_;
    bool scrollOwed_ = false;
    EndPosition end_;
    // The frame sink knows the end position, which it learns with the first
    // frame.
    bool endPositionTold_ = false;
    bool inputEnded_ = false;
    std::string_view typedAhead_;
    std::optional<int> endStatus_;
};

// Runs `program` on `console` until the run has ended and returns its
// status: the `typedAhead` keys (one per byte) come first, then the
// console's own; input that can never bring a key again ends it with the
// status that gives, and a program that returns without ending it is ended
// there, with 0, so that every run leaves the screen as an end does.
int runToTheEnd(void (*program)(TextConsole&), WindowedConsole& console,
                std::string_view typedAhead = {});

}  // namespace console
