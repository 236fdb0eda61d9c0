// A Unix terminal's descriptors as the byte streams of the terminal key
// source and frame sink: keys read from standard input, with the session's
// wake-up pipe watched too, and frames written to standard output through
// the session, the one way every byte to the terminal goes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/tty/terminal_session.h"
#include "console/vt/terminal_frame_sink.h"
#include "console/vt/terminal_key_source.h"

namespace console::tty {

// Standard input. A terminal has no end of its own: nothing more to read
// from one (0 bytes, or EIO) means it hung up; a file or pipe ends cleanly.
class DescriptorInput final : public vt::ByteInput {
public:
    DescriptorInput(TerminalSession& session, int fd, bool isTerminal)
        : session_(session), fd_(fd), isTerminal_(isTerminal) {}

    // The key wait (`repaints`) comes once the first frame is out, or the
    // window has no room for it: the start is over, and a stop put off till
    // then goes through. A wake-up by SIGCONT or SIGWINCH asks for a repaint
    // only where the program holds the terminal; while the shell holds it,
    // the continue in the foreground that takes it again asks.
    Arrival next(std::optional<Clock::time_point> until, bool repaints) override;

private:
    Arrival ended(std::optional<Failure> failure);

    TerminalSession& session_;
    int fd_;
    bool isTerminal_;
    std::array<char, 4096> buffer_;
};

// Standard output.
class DescriptorOutput final : public vt::ByteOutput {
public:
    DescriptorOutput(TerminalSession& session, int fd) : session_(session), fd_(fd) {}

    ScreenSize windowSize() override;
    std::optional<Failure> write(std::string_view bytes) override;
    void setEndPosition(const EndPosition& end) override { session_.setEndPosition(end); }
    vt::KeyboardProtocol keyboardProtocol() const override { return session_.keyboardProtocol(); }
    void setKeyboardProtocol(vt::KeyboardProtocol protocol) override {
        session_.setKeyboardProtocol(protocol);
    }
    bool holdsTerminal() const override { return !session_.handedBack(); }
    // The keyboard flags that a continue would push again must not outlive
    // an end frame that a stop cut short.
    void prepareEnd() override { session_.putOffStops(); }

private:
    TerminalSession& session_;
    int fd_;
};

}  // namespace console::tty
