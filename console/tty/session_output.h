// Standard output as the terminal frame sink's byte output: every byte, and
// what the signal handlers need to put the terminal back, through the
// session.
#pragma once

#include "console/tty/terminal_session.h"
#include "console/vt/terminal_frame_sink.h"

namespace console::tty {

class SessionOutput final : public vt::ByteOutput {
public:
    explicit SessionOutput(TerminalSession& session) : session_(session) {}

    ScreenSize windowSize() override { return session_.windowSize(); }
    std::optional<Failure> write(std::string_view bytes) override { return session_.write(bytes); }
    void setEndPosition(const EndPosition& end) override { session_.setEndPosition(end); }
    vt::KeyboardProtocol keyboardProtocol() const override { return session_.keyboardProtocol(); }
    void setKeyboardProtocol(vt::KeyboardProtocol protocol) override {
        session_.setKeyboardProtocol(protocol);
    }
    bool holdsTerminal() const override { return !session_.handedBack(); }
    void prepareEnd() override { session_.prepareEnd(); }

private:
    TerminalSession& session_;
};

}  // namespace console::tty
