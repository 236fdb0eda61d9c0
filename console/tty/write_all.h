// Writing a whole buffer to a descriptor, the one way the terminal backend,
// its tests and its benchmarks all do it.
#pragma once

#include <string_view>

namespace console::tty {

// Writes all of `bytes` to `fd`: on across partial writes and interrupted
// calls, and waiting (without spinning) while a non-blocking descriptor
// takes nothing. False when the descriptor failed or its reader is gone;
// the rest of the bytes is dropped then.
bool writeAll(int fd, std::string_view bytes);

}  // namespace console::tty
