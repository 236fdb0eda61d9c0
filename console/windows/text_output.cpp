/*
 * Ends lines with CR LF, then chooses by handle: UTF-16 through WriteConsoleW for a console, the
 * UTF-8 bytes through writeAll for anything else. On false, part of the text may already be out.
 */
#include "console/windows/text_output.h"

#include <string>

#include "console/windows/write_all.h"

namespace console::windows {
namespace {

std::string withCarriageReturns(std::string_view text) {
    std::string lines;
    for (const char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}

bool writeToConsole(HANDLE console, std::string_view text) {
    const int size = static_cast<int>(text.size());
    // UTF-16 never needs more units than UTF-8 has bytes (a 4-byte character takes 2), so `size`
    // units suffice.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size);
    // Empty text also converts to length 0, which is no failure.
    if (length == 0 && size != 0) return false;
    std::wstring_view rest(wide.data(), static_cast<std::size_t>(length));
    while (!rest.empty()) {
        DWORD written = 0;
        if (!WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written,
                           nullptr) ||
            written == 0) {
            return false;
        }
        rest.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool writeText(HANDLE output, std::string_view text) {
    const std::string lines = withCarriageReturns(text);
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) return writeToConsole(output, lines);
    return writeAll(output, lines);
}

}  // namespace console::windows
