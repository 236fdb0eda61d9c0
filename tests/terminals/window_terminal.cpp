/*
 * Talks to the controlling terminal directly: it saves the settings it finds, switches to raw
 * mode, and puts them back on destruction. Queries and key waits share one read loop, which
 * gathers bytes until a predicate on all of them holds or the patience runs out. The two parsers
 * at the end pick single reports out of such an answer, wherever they stand in it.
 */
#include "tests/terminals/window_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <regex>
#include <stdexcept>

#include "console/milliseconds_until.h"
#include "console/tty/write_all.h"

namespace terminals {

using namespace std::chrono_literals;

constexpr std::string_view primaryAttributesQuery = "\x1b[c";

WindowTerminal::WindowTerminal(std::chrono::milliseconds patience)
    : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)), patience_(patience) {
    if (fd_ < 0 || ::tcgetattr(fd_, &found_) != 0) throw std::runtime_error("no terminal");
    termios raw = found_;
    ::cfmakeraw(&raw);
    // TCSAFLUSH drops input not yet read, so earlier typing is not taken for an answer.
    if (::tcsetattr(fd_, TCSAFLUSH, &raw) != 0) throw std::runtime_error("no raw mode");
}

WindowTerminal::~WindowTerminal() {
    ::tcsetattr(fd_, TCSAFLUSH, &found_);
    ::close(fd_);
}

winsize WindowTerminal::size() const {
    // Zeroed first, so a failed ioctl reads as 0x0.
    winsize size{};
    ::ioctl(fd_, TIOCGWINSZ, &size);
    return size;
}

winsize WindowTerminal::settledSize() const {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    winsize now = size();
    while ((now.ws_col != 80 || now.ws_row != 25) && std::chrono::steady_clock::now() < deadline) {
        ::poll(nullptr, 0, 50);
        now = size();
    }
    return now;
}

void WindowTerminal::write(std::string_view bytes) const { console::tty::writeAll(fd_, bytes); }

std::string WindowTerminal::ask(std::string_view queries) const {
    write(std::string(queries) + std::string(primaryAttributesQuery));
    // The $ holds the match to the end of what was read: the loop stops once the attributes answer
    // is the last thing in.
    static const std::regex lastAnswer("\x1b\\[\\?[0-9;]*c$");
    return readUntil([](const std::string& read) { return std::regex_search(read, lastAnswer); });
}

bool WindowTerminal::awaitKey(char byte) const {
    // The predicate refuses an empty string, so an empty result can only mean failure.
    return !readUntil([byte](const std::string& read) {
                return !read.empty() && read.back() == byte;
            }).empty();
}

template <typename Done>
std::string WindowTerminal::readUntil(Done done) const {
    std::string read;
    // Fixed once, so neither partial answers nor interrupted polls lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    while (!done(read)) {
        pollfd readable{fd_, POLLIN, 0};
        const int ready = ::poll(&readable, 1, console::millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return {};
        char bytes[256];
        const ssize_t count = ::read(fd_, bytes, sizeof bytes);
        if (count <= 0) return {};
        read.append(bytes, static_cast<std::size_t>(count));
    }
    return read;
}

std::optional<int> keyboardFlags(const std::string& answers) {
    static const std::regex flags("\x1b\\[\\?([0-9]+)u");
    std::smatch found;
    if (!std::regex_search(answers, found, flags)) return std::nullopt;
    return std::stoi(found[1]);
}

std::optional<e2e::CursorState> cursorReport(const std::string& answers) {
    // "\x1b[12;40R" gives row 12, column 40.
    static const std::regex report("\x1b\\[([0-9]+);([0-9]+)R");
    std::smatch found;
    if (!std::regex_search(answers, found, report)) return std::nullopt;
    return e2e::CursorState{.row = std::stoi(found[1]), .column = std::stoi(found[2])};
}

}  // namespace terminals
