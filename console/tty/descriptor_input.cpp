#include "console/tty/descriptor_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/milliseconds_until.h"

namespace console::tty {

using Kind = vt::ByteInput::Arrival::Kind;

vt::ByteInput::Arrival DescriptorInput::next(std::optional<Clock::time_point> until,
                                             bool repaints) {
    if (repaints) session_.letStopsThrough();
    for (;;) {
        // Without repaints, the pipe's descriptor of -1 is one poll() skips.
        std::array<pollfd, 2> watched{
            {{fd_, POLLIN, 0}, {repaints ? session_.wakeFd() : -1, POLLIN, 0}}};
        const int ready =
            ::poll(watched.data(), watched.size(), until ? millisecondsUntil(*until) : -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return ended(Failure{FailureKind::cannotRead, errno});
        }
        if (ready == 0) return {Kind::timedOut};
        if (watched[1].revents != 0 && session_.takeRepaint() && !session_.handedBack()) {
            return {Kind::repaint};
        }
        if (watched[0].revents == 0) continue;
        if (std::optional<Arrival> arrival = read(watched[0].revents)) return *arrival;
    }
}

// `revents` is what poll() said of the input just before.
std::optional<vt::ByteInput::Arrival> DescriptorInput::read(short revents) {
    const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) return Arrival{Kind::bytes, {buffer_.data(), static_cast<std::size_t>(count)}};
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
    // A terminal's read does not wait (see the session's raw modes): it
    // finds nothing when the shell took the bytes poll() saw, while a stop
    // held the program between the two, and poll() tells a hang-up apart.
    if (count == 0 && isTerminal_ && (revents & POLLHUP) == 0) return std::nullopt;
    // A file or pipe ends cleanly; a terminal has no end of its own, so
    // nothing more to read from one (0 bytes, or EIO) means it hung up.
    if (isTerminal_ && (count == 0 || errno == EIO)) {
        return ended(Failure{FailureKind::terminalHungUp});
    }
    if (count < 0) return ended(Failure{FailureKind::cannotRead, errno});
    return ended(std::nullopt);
}

vt::ByteInput::Arrival DescriptorInput::ended(std::optional<Failure> failure) {
    return {Kind::ended, {}, failure};
}

}  // namespace console::tty
