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
    while ((count = ::read(fd, bytes, sizeof bytes)) > 0)
        text.append(bytes, static_cast<std::size_t>(count));
    ::close(fd);
    return text;
}

// The number after "name:" in a /proc/PID/status text, or -1.
long statusField(std::string_view status, std::string_view name) {
    for (std::size_t at = status.find(name); at != std::string_view::npos;
         at = status.find(name, at + 1)) {
        const bool startsLine = at == 0 || status[at - 1] == '\n';
        const std::size_t colon = at + name.size();
        if (startsLine && colon < status.size() && status[colon] == ':') {
            return std::strtol(status.data() + colon + 1, nullptr, 10);
        }
    }
    return -1;
}

// Fields 14 and 15 (utime, stime) of /proc/PID/stat, counted after the
// command name in parentheses, which may itself hold spaces.
std::optional<long> cpuTicks(std::string_view stat) {
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    const char* next = stat.data() + close + 1;
    constexpr int fieldsBeforeUtime = 14 - 3;
    for (int skipped = 0; skipped < fieldsBeforeUtime; ++skipped) {
        while (*next == ' ') ++next;
        while (*next != ' ' && *next != '\0') ++next;
    }
    char* end = nullptr;
    const long utime = std::strtol(next, &end, 10);
    const long stime = std::strtol(end, nullptr, 10);
    return utime + stime;
}

}  // namespace

std::optional<ProcessFigures> readProcessFigures(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid) + "/";
    const auto stat = readWhole(base + "stat");
    const auto status = readWhole(base + "status");
    if (!stat || !status) return std::nullopt;
    const auto ticks = cpuTicks(*stat);
    if (!ticks) return std::nullopt;

    ProcessFigures figures;
    figures.cpuMicroseconds =
        1e6 * static_cast<double>(*ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    figures.contextSwitches = statusField(*status, "voluntary_ctxt_switches") +
                              statusField(*status, "nonvoluntary_ctxt_switches");
    figures.peakKibibytes = statusField(*status, "VmHWM");
    if (const auto schedstat = readWhole(base + "schedstat"); schedstat && !schedstat->empty()) {
        figures.cpuMicroseconds = std::strtod(schedstat->c_str(), nullptr) / 1000.0;
    }
    return figures;
}

}  // namespace bench
