// The terminal of the window the relay runs in: raw while the relay runs,
// so that bytes pass unchanged both ways, and asked what it answers to
// queries.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/vterm_screen.h"

namespace terminals {

inline constexpr std::string_view cursorQuery = "\x1b[6n";
inline constexpr std::string_view keyboardFlagsQuery = "\x1b[?u";

class WindowTerminal {
public:
    // Opens /dev/tty and makes it raw; throws std::runtime_error when it
    // cannot. `patience` is how long a wait for an answer or a key lasts.
    explicit WindowTerminal(std::chrono::milliseconds patience);
    ~WindowTerminal();
    WindowTerminal(const WindowTerminal&) = delete;
    WindowTerminal& operator=(const WindowTerminal&) = delete;

    int fd() const { return fd_; }
    winsize size() const;
    // The window's size once it is 80x25, or as it is after a few seconds:
    // some terminals start at another size and take theirs a moment later
    // (foot, once it knows the output's DPI).
    winsize settledSize() const;

    void write(std::string_view bytes) const;

    // Sends `queries` and returns what the terminal answers to them, up to
    // its answer to the primary attributes query sent after them (terminals
    // answer in order); empty if that does not come.
    std::string ask(std::string_view queries) const;

    // Reads what the terminal sends until it has sent `byte`, as a key the
    // driver pressed; false if that does not come.
    bool awaitKey(char byte) const;

private:
    template <typename Done>
    std::string readUntil(Done done) const;

    int fd_;
    termios found_{};
    std::chrono::milliseconds patience_;
};

// The flags of a keyboard protocol report (CSI ? flags u) in `answers`.
std::optional<int> keyboardFlags(const std::string& answers);
// The position of a cursor position report (CSI row ; column R).
std::optional<e2e::CursorState> cursorReport(const std::string& answers);

}  // namespace terminals
