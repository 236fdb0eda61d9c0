/*
 * Reads a process's stat, status and schedstat files as whole texts and picks single numbers out
 * of them, by position in stat and by name in status. readProcessFigures gives no result unless
 * both stat and status can be opened; schedstat is optional and only replaces the processor time
 * worked out from clock ticks. The files are read one after another, so the figures of a running
 * process are close together in time but not one snapshot.
 */
#include "bench/process_figures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace bench {
namespace {

std::optional<std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char bytes[4096];
    ssize_t count;
    // A failed read ends the loop just as the end of the file does, so the text may be short or
    // empty.
    while ((count = ::read(fd, bytes, sizeof bytes)) > 0)
        text.append(bytes, static_cast<std::size_t>(count));
    ::close(fd);
    return text;
}

// The number after "name:" in a /proc/PID/status text, or -1.
long statusField(std::string_view status, std::string_view name) {
    for (std::size_t at = status.find(name); at != std::string_view::npos;
         at = status.find(name, at + 1)) {
        // A name can also sit inside a longer one: "voluntary_ctxt_switches" occurs in
        // "nonvoluntary_ctxt_switches", where the byte before it is "n" and not a line break.
        const bool startsLine = at == 0 || status[at - 1] == '\n';
        const std::size_t colon = at + name.size();
        if (startsLine && colon < status.size() && status[colon] == ':') {
            return std::strtol(status.data() + colon + 1, nullptr, 10);
        }
    }
    return -1;
}

// Field `number` (from 1) of /proc/PID/stat, counted after the command
// name in parentheses (field 2), which may itself hold spaces.
std::optional<long> statField(std::string_view stat, int number) {
    // The last parenthesis is the one to find, since the command name may contain some itself.
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    const char* next = stat.data() + close + 1;
    // The text after the parenthesis starts with field 3, so utime, field 14, is reached by
    // skipping 11 fields.
    for (int skipped = 0; skipped < number - 3; ++skipped) {
        while (*next == ' ') ++next;
        while (*next != ' ' && *next != '\0') ++next;
    }
    return std::strtol(next, nullptr, 10);
}

}  // namespace

std::optional<ProcessFigures> readProcessFigures(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid) + "/";
    const auto stat = readWhole(base + "stat");
    const auto status = readWhole(base + "status");
    if (!stat || !status) return std::nullopt;
    constexpr int minflt = 10, utime = 14, stime = 15;
    const auto faults = statField(*stat, minflt);
    const auto userTicks = statField(*stat, utime);
    const auto systemTicks = statField(*stat, stime);
    if (!faults || !userTicks || !systemTicks) return std::nullopt;
    const long ticks = *userTicks + *systemTicks;

    ProcessFigures figures;
    // At 100 ticks a second, 3 ticks make 30,000 microseconds.
    figures.cpuMicroseconds =
        1e6 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    figures.contextSwitches = statusField(*status, "voluntary_ctxt_switches") +
                              statusField(*status, "nonvoluntary_ctxt_switches");
    figures.minorFaults = *faults;
    figures.peakKibibytes = statusField(*status, "VmHWM");
    figures.residentKibibytes = statusField(*status, "VmRSS");
    // strtod stops at the first blank, so only the leading number, in nanoseconds, is used.
    if (const auto schedstat = readWhole(base + "schedstat"); schedstat && !schedstat->empty()) {
        figures.cpuMicroseconds = std::strtod(schedstat->c_str(), nullptr) / 1000.0;
    }
    return figures;
}

}  // namespace bench
