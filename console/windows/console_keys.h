// Keys from a console's input buffer: its key events as PC keys, its
// window size events as a resize, and the Ctrl+C of a console that sends
// it only as a control event.
#pragma once

#include <deque>
#include <optional>

#include "console/key_source.h"
#include "console/windows/console_session.h"
#include "console/windows/windows_api.h"

namespace console::windows {

class ConsoleKeys final : public KeySource {
public:
    ConsoleKeys(ConsoleSession& session, HANDLE input);

    KeyText takeKey() override;
    // Waits on the input handle and the session's Ctrl+C event. A change of
    // the screen buffer's size asks for a repaint; a console that is gone
    // ends the input.
    Wake wait() override;
    std::optional<Failure> failure() const override { return failure_; }

private:
    Wake readEvents();
    // A key for each Ctrl+C that came as a control event.
    void queueCtrlCKeys();
    Wake fail();

    ConsoleSession& session_;
    HANDLE input_;
    std::deque<KeyText> keys_;
    std::optional<Failure> failure_;
    // Once Ctrl+C has come as a key event, the console sends it that way:
    // a control event that may come with it gives no second key.
    bool ctrlCComesAsKey_ = false;
};

}  // namespace console::windows
