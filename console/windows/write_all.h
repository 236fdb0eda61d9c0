// Bytes to a pipe or file, however many calls it takes to take them.
#pragma once

#include <string_view>

#include "console/windows/windows_api.h"

namespace console::windows {

// False when a write failed: the reader has gone, or the disk is full.
bool writeAll(HANDLE output, std::string_view bytes);

}  // namespace console::windows
