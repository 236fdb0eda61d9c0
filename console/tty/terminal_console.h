// The console on a real terminal. Its frame is a CellScreen: drawing only
// changes cells in memory, and whenever the program is about to wait for a
// key, the cells touched since the last wait go out in one write.
#pragma once

#include <optional>
#include <string>

#include "console/cell_console.h"
#include "console/tty/failure.h"
#include "console/tty/terminal_session.h"
#include "console/vt/frame_encoder.h"
#include "console/vt/key_decoder.h"

namespace console::tty {

struct TerminalConsoleOptions {
    int inputFd = -1;
    // What the caller found when it set up the session.
    bool inputIsTerminal = false;
    int outputFd = -1;
    vt::TerminalStyle style{};
    vt::TerminalFamily family = vt::TerminalFamily::xterm;
    // The part of the screen the program draws in. While the terminal is
    // smaller, nothing is drawn; keys are still read, and every drawn cell
    // goes out again once it has grown. The end leaves the cursor below its
    // last row.
    ScreenSize minimum{};
};

class TerminalConsole final : public CellConsole {
public:
    TerminalConsole(TerminalSession& session, const TerminalConsoleOptions& options);

    // Asks the terminal where its cursor is, waiting up to a second for the
    // answer. On row 25, rows 1 to 24 scroll up one line before the first
    // frame. The answer also decides where the end leaves the cursor. Keys
    // typed meanwhile are kept. A terminal whose answers show that it has
    // the keyboard protocol gets the flag "disambiguate escape codes" pushed
    // with the first frame, so that ESC needs no wait; every way out pops it.
    void queryStartPosition();

    KeyText pollKey() override;
    void waitForInput() override;
    // Every cell stays as it is; the cursor shows again where the shell's
    // prompt covers nothing the program drew: at the start position when
    // that lay below the last row drawn (the prompt line, row 22), else at
    // column 1 of the row below it. A window with no such row scrolls up a
    // line, and the cursor stands on its freed last row. A signal handler's
    // end leaves it there too.
    void endProcess(int status) override;

    // What cut the run short: input that could not be read or a terminal
    // that hung up, output that could not be written, the end frame's
    // included. The first one counts.
    const std::optional<Failure>& failure() const { return failure_; }

private:
    int lastDrawnRow() const;
    vt::EndPosition endBelowDrawing(std::optional<Position> start) const;
    std::optional<vt::CursorReport> awaitCursorReport(vt::KeyDecoder::Clock::time_point giveUp);
    void startFrame(const CellSet& cells);
    void flush();
    void repaint();
    void takeWake();
    void takeSize(ScreenSize size);
    void readInput(short revents);
    vt::KeyDecoder::Clock::time_point arrivalTime() const;
    bool send(std::string_view bytes);
    void fail(Failure failure);

    TerminalSession& session_;
    TerminalConsoleOptions options_;
    vt::FrameEncoder encoder_;
    vt::KeyDecoder decoder_;
    bool tooSmall_ = false;
    // The cells inside the window: a cell past its edge would wrap onto the
    // next row or be clamped onto the last one.
    CellSet inWindow_;
    std::string frame_;
    std::string startPrefix_;
    // Where the end leaves the cursor; the session learns it with the first
    // frame.
    vt::EndPosition end_;
    // Set once no key can come any more.
    bool inputEnded_ = false;
    bool outputGone_ = false;
    std::optional<Failure> failure_;
};

}  // namespace console::tty
