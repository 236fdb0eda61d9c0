// Keys from a console's input buffer: its key events as PC keys, its
// window size events as a resize, and the Ctrl+C of a console that sends
// it only as a control event.
#pragma once

#include <deque>

#include "console/windows/console_session.h"
#include "console/windows/key_input.h"
#include "console/windows/windows_api.h"

namespace console::windows {

class ConsoleKeys final : public KeyInput {
public:
    ConsoleKeys(ConsoleSession& session, HANDLE input);

    KeyText takeKey() override;
    // Waits on the input handle and the session's Ctrl+C event.
    void wait() override;
    bool takeResize() override;

private:
    void readEvents();
    void takeCtrlC();

    ConsoleSession& session_;
    HANDLE input_;
    std::deque<KeyText> keys_;
    bool resized_ = false;
    // Once Ctrl+C has come as a key event, the console sends it that way:
    // a control event that may come with it gives no second key.
    bool ctrlCComesAsKey_ = false;
};

}  // namespace console::windows
