/*
 * One ioctl fills a zeroed winsize; failure or a zero dimension yields the default ScreenSize
 * instead.
 */
#include "console/tty/terminal_size.h"

#include <sys/ioctl.h>

namespace console::tty {

ScreenSize terminalSize(int fd) {
    winsize size{};
    if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return {};
    }
    return {size.ws_col, size.ws_row};
}

}  // namespace console::tty
