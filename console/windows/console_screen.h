// Frames into the visible window of a console screen buffer: each frame
// one WriteConsoleOutputW per rectangle of the cells it changed, placed in
// the window rather than at the top of a buffer with scrollback. What the
// console showed before stays where the program draws nothing. Whatever
// changes the console holds the session's lock, so that a control handler
// never puts it back in the middle of a frame.
#pragma once

#include <optional>

#include "console/frame_sink.h"
#include "console/windows/console_session.h"
#include "console/windows/windows_api.h"

namespace console::windows {

class ConsoleScreen final : public FrameSink {
public:
    ConsoleScreen(ConsoleSession& session, HANDLE output);

    // Where the cursor stood in the window when the run started: unknown
    // when it stood outside it (its user had scrolled back).
    std::optional<Position> startPosition() const { return startPosition_; }

    // The window may have moved in the buffer, or changed its size.
    ScreenSize windowSize() override;
    void send(const Frame& frame) override;
    // The cursor at `end`, in the size and visibility it was found in.
    void end(const Frame& last, const EndPosition& end) override;
    void forget() override { cursorVisible_.reset(); }
    void setEndPosition(const EndPosition& end) override;
    std::optional<Failure> failure() const override { return failure_; }

private:
    // The buffer's coordinates of a window position, kept inside the
    // window as a terminal keeps a cursor inside its screen.
    COORD inBuffer(Position position) const;
    void draw(const Frame& frame);
    void scrollRowsAboveLast();
    void setCursorVisible(bool visible);
    void fail();

    ConsoleSession& session_;
    HANDLE output_;
    SMALL_RECT window_{0, 0, screenColumns - 1, screenRows - 1};
    std::optional<Position> startPosition_;
    std::optional<EndPosition> end_;
    // What the console was last told; empty when it is not known.
    std::optional<bool> cursorVisible_;
    std::optional<Failure> failure_;
};

}  // namespace console::windows
