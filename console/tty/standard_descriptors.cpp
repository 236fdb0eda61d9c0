/*
 * Asks the kernel about the standard descriptors without reading or writing a byte. Closed ones
 * are ruled out first, since the access mode and file type can only be asked of an open
 * descriptor.
 */
#include "console/tty/standard_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/failure.h"

namespace console::tty {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// Should fcntl() fail, -1 masked (3 on Linux) equals neither O_RDONLY nor O_WRONLY, so the checks
// below refuse nothing.
int accessMode(int fd) { return ::fcntl(fd, F_GETFL) & O_ACCMODE; }

bool isDirectory(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void checkStandardDescriptors() {
    const bool inputOpen = isOpen(STDIN_FILENO);
    const bool outputOpen = isOpen(STDOUT_FILENO);
    if (!inputOpen || !outputOpen) {
        throw Failure{!inputOpen && !outputOpen ? FailureKind::inputAndOutputClosed
                      : !inputOpen              ? FailureKind::inputClosed
                                                : FailureKind::outputClosed};
    }
    // 0 and 1 are open, so the lowest free descriptor, which open() takes,
    // is 2.
    if (!isOpen(STDERR_FILENO)) ::open("/dev/null", O_WRONLY);
    if (accessMode(STDIN_FILENO) == O_WRONLY) throw Failure{FailureKind::inputNotReadable};
    // A directory opens read-only without error, so the access mode check above lets it through.
    if (isDirectory(STDIN_FILENO)) throw Failure{FailureKind::inputIsADirectory};
    if (accessMode(STDOUT_FILENO) == O_RDONLY) throw Failure{FailureKind::outputNotWritable};
}

}  // namespace console::tty
