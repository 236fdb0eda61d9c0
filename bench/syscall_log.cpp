/*
 * Turns a system call log into names with entry times, in the order of the log, and counts those
 * that fall in a time window. The times passed to countCalls must be on the log's own clock,
 * seconds since the epoch.
 */
#include "bench/syscall_log.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {

std::optional<std::vector<TracedCall>> readSyscallLog(const std::string& path) {
    std::FILE* log = std::fopen(path.c_str(), "r");
    if (!log) return std::nullopt;
    std::vector<TracedCall> calls;
    // getline allocates this buffer and enlarges it as needed; it is reused for each line and
    // freed once after the loop.
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, log) > 0) {
        // "PID SECONDS.MICROS name(arguments) = result"
        char* next = nullptr;
        std::strtol(line, &next, 10);
        // Parsing goes on where strtol stopped, just after the process number.
        const double enteredAt = std::strtod(next, &next);
        while (*next == ' ') ++next;
        const std::string_view rest(next);
        if (rest.starts_with("<...") || rest.starts_with("---") || rest.starts_with("+++"))
            continue;
        const std::size_t open = rest.find('(');
        if (open == std::string_view::npos || open == 0) continue;
        calls.push_back({enteredAt, std::string(rest.substr(0, open))});
    }
    std::free(line);
    std::fclose(log);
    return calls;
}

bool isWriteCall(const std::string& name) {
    return name == "write" || name == "writev" || name == "pwrite64" || name == "pwritev" ||
           name == "pwritev2";
}

std::size_t countCalls(const std::vector<TracedCall>& calls, double from, double to,
                       bool writesOnly) {
    std::size_t count = 0;
    for (const TracedCall& call : calls) {
        // The end is excluded, so a call on the border of two adjoining windows counts only in the
        // later one.
        if (call.enteredAt < from || call.enteredAt >= to) continue;
        if (writesOnly && !isWriteCall(call.name)) continue;
        ++count;
    }
    return count;
}

}  // namespace bench
