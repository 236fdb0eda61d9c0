// Standard input as the byte stream of the terminal key source: its bytes
// read once poll() says they are there, with the session's wake-up pipe
// watched too. (Output goes through the session itself.)
#pragma once

#include <array>
#include <optional>

#include "console/tty/terminal_session.h"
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
    // What one read finds; empty where it found nothing to take after all.
    std::optional<Arrival> read(short revents);
    static Arrival ended(std::optional<Failure> failure);

    TerminalSession& session_;
    int fd_;
    bool isTerminal_;
    std::array<char, 4096> buffer_;
};

}  // namespace console::tty
