// The pump every console runs on, whatever the platform: drawing changes
// cells in memory, and whenever the program is about to wait for a key, the
// cells touched since the last wait go out as one frame, those the window
// shows. Keys come from a KeySource and frames go to a FrameSink; a platform
// brings only those two. A fix to resizing or to the end is made here, once.
#pragma once

#include <optional>
#include <string_view>

#include "console/cell_console.h"
#include "console/end_position.h"
#include "console/failure.h"
#include "console/frame_sink.h"
#include "console/key_source.h"

namespace console {

class WindowedConsole : public CellConsole {
public:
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

private:
    void readWindow();
    void flush();
    void repaint();
    void send(const CellSet& cells);
    void tellEndPosition();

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
};

// Runs `program` on `console` until the run has ended and returns its
// status: the `typedAhead` keys (one per byte) come first, then the
// console's own; input that can never bring a key again ends it with the
// status that gives, and a program that returns without ending it is ended
// there, with 0, so that every run leaves the screen as an end does.
int runToTheEnd(void (*program)(TextConsole&), WindowedConsole& console,
                std::string_view typedAhead = {});

}  // namespace console
