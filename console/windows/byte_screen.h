// Frames for output that is not a console (a pipe, a file): the bytes the
// terminal backend would write, so that what is captured replays on a
// terminal as the screen it was.
#pragma once

#include <string>

#include "console/vt/frame_encoder.h"
#include "console/windows/console_session.h"
#include "console/windows/frame_output.h"
#include "console/windows/windows_api.h"

namespace console::windows {

class ByteScreen final : public FrameOutput {
public:
    // `lastDrawnRow` is the last row the program draws on: the end leaves
    // the cursor under it, scrolling where the reader's window has no row
    // there, as the terminal backend does.
    ByteScreen(ConsoleSession& session, HANDLE output, vt::TerminalStyle style, int lastDrawnRow);

    // Nothing tells the size of whatever reads the bytes: the PC screen's.
    ScreenSize windowSize() const override { return {}; }
    std::optional<Position> startPosition() const override { return std::nullopt; }
    void takeWindow() override {}

    void scrollRowsAboveLast() override;
    void send(const CellScreen& screen, const CellSet& cells) override;
    void forget() override { encoder_.forget(); }
    void end(Position exit) override;
    void setExitPosition(Position exit) override;

    bool failed() const override { return failed_; }

private:
    void write(std::string_view bytes);

    ConsoleSession& session_;
    HANDLE output_;
    vt::TerminalStyle style_;
    int lastDrawnRow_;
    vt::FrameEncoder encoder_;
    std::string frame_;
    bool failed_ = false;
};

}  // namespace console::windows
