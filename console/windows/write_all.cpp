/*
 * Repeats WriteFile on what is left; a call that succeeds but takes nothing counts as failure,
 * else the loop might never end.
 */
#include "console/windows/write_all.h"

namespace console::windows {

bool writeAll(HANDLE output, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(bytes.size());
        if (!WriteFile(output, bytes.data(), size, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace console::windows
