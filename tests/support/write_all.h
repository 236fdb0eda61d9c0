// Writing the whole of a test's input to a pipe or terminal. Header-only and
// plain POSIX, so that a launcher outside the test suite can use it too.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace rere::testing {

// Writes all of `bytes` to `fd`, blocking as long as it takes; stops early
// only when the other end is gone or the descriptor fails.
inline void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace rere::testing
