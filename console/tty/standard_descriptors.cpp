#include "console/tty/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace console::tty {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

void tellStandardError(std::string_view line) {
    // If even this write fails, there is nowhere else to say it.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

bool standardDescriptorsOpen() {
    const bool inputOpen = isOpen(STDIN_FILENO);
    const bool outputOpen = isOpen(STDOUT_FILENO);
    const bool errorOpen = isOpen(STDERR_FILENO);
    if (!inputOpen || !outputOpen) {
        if (errorOpen) {
            tellStandardError(!inputOpen && !outputOpen
                                  ? "rere: standard input and output are closed\n"
                              : !inputOpen ? "rere: standard input is closed\n"
                                           : "rere: standard output is closed\n");
        }
        return false;
    }
    if (!errorOpen) {
        // 0 and 1 are open, so the lowest free descriptor, which open()
        // takes, is 2.
        ::open("/dev/null", O_WRONLY);
    }
    return true;
}

}  // namespace console::tty
