/*
 * Walks a process's smaps file line by line and adds up resident memory under readable part names.
 * A mapping's first line sets the current part through partOf, and the Rss line that follows is
 * charged to it, so the order of the lines carries the meaning. Mappings with the same part name
 * share one entry.
 */
#include "bench/resident_pages.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {
namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// "/usr/lib/x86_64-linux-gnu/libstdc++.so.6.0.30" -> "libstdc++".
std::string libraryName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(name.substr(0, name.find(".so")));
}

// The order of the tests decides: the program file is recognised before any general rule. In
// permissions such as "r-xp", index 1 is the write flag and index 2 the execute flag.
std::string partOf(std::string_view permissions, std::string_view path, std::string_view program) {
    if (!program.empty() && path == program) {
        if (permissions[2] == 'x') return "program file: code";
        if (permissions[1] == 'w') return "program file: data";
        return "program file: read-only data";
    }
    if (path.empty()) return "anonymous: zero-initialised data, mmap";
    if (path == "[heap]") return "heap";
    if (path == "[stack]") return "stack";
    if (path == "[vdso]" || path == "[vvar]" || path == "[vvar_vclock]" || path == "[vsyscall]")
        return "kernel: vDSO";
    // Tested before ".so", because gconv modules are shared objects too and would otherwise be
    // listed as libraries.
    if (contains(path, "/locale/") || contains(path, "/gconv/")) return "locale files";
    if (contains(path, ".so")) return "shared library: " + libraryName(path);
    return "other files";
}

// The kernel shows a mapped file's path with symbolic links resolved, so the program's path must
// be resolved as well to compare equal. If that fails, the path is used as given.
std::string canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

}  // namespace

std::optional<std::vector<ResidentPart>> readResidentPages(pid_t pid, const std::string& program) {
    const std::string path = "/proc/" + std::to_string(pid) + "/smaps";
    std::FILE* smaps = std::fopen(path.c_str(), "re");
    if (!smaps) return std::nullopt;
    const std::string programPath = canonical(program);
    std::vector<ResidentPart> parts;
    std::string part;
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        std::string_view text(line);
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        // A mapping's first line: "start-end perms offset dev inode [path]".
        char permissions[8] = {};
        // sscanf does not count %n in its result; pathAt stays 0 unless the whole pattern matched.
        int pathAt = 0;
        if (std::sscanf(line, "%*x-%*x %7s %*x %*s %*u %n", permissions, &pathAt) == 1 &&
            pathAt > 0) {
            // Without a path, the blank before %n also swallows the line break, which text no
            // longer has. pathAt is then one past the end of text, where substr would throw, hence
            // the min.
            part = partOf(permissions, text.substr(std::min<std::size_t>(pathAt, text.size())),
                          programPath);
            continue;
        }
        long kibibytes = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kibibytes) != 1) continue;
        // A linear search keeps the parts in the order first seen. Mappings of one library with
        // 900 and 16 kB become a single entry of 916.
        const auto known = std::find_if(parts.begin(), parts.end(), [&](const ResidentPart& seen) {
            return seen.name == part;
        });
        if (known != parts.end()) {
            known->kibibytes += kibibytes;
        } else {
            parts.push_back({part, kibibytes});
        }
    }
    std::fclose(smaps);
    return parts;
}

}  // namespace bench
