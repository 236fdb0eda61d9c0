// Frames into the visible window of a console screen buffer: each frame
// one WriteConsoleOutputW per rectangle of the cells it changed, placed in
// the window rather than at the top of a buffer with scrollback. What the
// console showed before stays where the program draws nothing.
#pragma once

#include <optional>

#include "console/windows/console_session.h"
#include "console/windows/frame_output.h"
#include "console/windows/windows_api.h"

namespace console::windows {

class ConsoleScreen final : public FrameOutput {
public:
    ConsoleScreen(ConsoleSession& session, HANDLE output);

    ScreenSize windowSize() const override;
    std::optional<Position> startPosition() const override { return startPosition_; }
    void takeWindow() override;

    void scrollRowsAboveLast() override;
    void send(const CellScreen& screen, const CellSet& cells) override;
    void forget() override { cursorVisible_.reset(); }
    void end(Position exit) override;
    void setExitPosition(Position exit) override;

    bool failed() const override { return failed_; }

private:
    // The buffer's coordinates of a window position, kept inside the
    // window as a terminal keeps a cursor inside its screen.
    COORD inBuffer(Position position) const;
    void setCursorVisible(bool visible);

    ConsoleSession& session_;
    HANDLE output_;
    SMALL_RECT window_{0, 0, screenColumns - 1, screenRows - 1};
    std::optional<Position> startPosition_;
    // What the console was last told; empty when it is not known.
    std::optional<bool> cursorVisible_;
    bool failed_ = false;
};

}  // namespace console::windows
