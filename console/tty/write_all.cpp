/*
 * Repeats write() on a shrinking view of the bytes until it is empty or an error ends the loop.
 */
#include "console/tty/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace console::tty {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Waits with no timeout; poll()'s result goes unread, as the next write() shows any
            // failure.
            pollfd output{fd, POLLOUT, 0};
            ::poll(&output, 1, -1);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace console::tty
