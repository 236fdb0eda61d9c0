// The console on a real terminal. Its frame is a CellScreen: drawing only
// changes cells in memory, and whenever the program is about to wait for a
// key, the cells touched since the last wait go out in one write.
#pragma once

#include <string>

#include "console/cell_console.h"
#include "console/frame_encoder.h"
#include "console/key_decoder.h"
#include "console/terminal_session.h"

namespace console {

class TerminalConsole final : public CellConsole {
public:
    TerminalConsole(int inputFd, int outputFd, TerminalSession& session, TerminalStyle style,
                    TerminalFamily family);

    // Asks the terminal where its cursor is; when it stands on row 25, rows 1
    // to 24 scroll up one line before the first frame. No answer within a
    // short time: no scroll. Keys typed meanwhile are kept.
    void scrollIfCursorOnLastRow();

    KeyText pollKey() override;
    void waitForInput() override;
    void endProcess(int status) override;

    int endStatus() const { return endStatus_; }

private:
    void startFrame();
    void flush();
    void repaint();
    void readInput();
    KeyDecoder::Clock::time_point arrivalTime() const;
    bool send(const std::string& bytes);

    int inputFd_;
    int outputFd_;
    bool inputIsTerminal_;
    TerminalSession& session_;
    FrameEncoder encoder_;
    KeyDecoder decoder_;
    std::string frame_;
    std::string startPrefix_;
    bool inputEnded_ = false;
    int inputEndStatus_ = 0;
    bool outputGone_ = false;
    int endStatus_ = 0;
};

}  // namespace console
