// Text to standard output as a Windows program writes it: its lines ended
// by CR LF; to a console as the console's own characters, whatever its code
// page, and to a pipe or file as UTF-8.
#pragma once

#include <string_view>

#include "console/windows/windows_api.h"

namespace console::windows {

// `text` is UTF-8 with line feeds. False when it could not all be written.
bool writeText(HANDLE output, std::string_view text);

}  // namespace console::windows
