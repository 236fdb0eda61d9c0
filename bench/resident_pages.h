// Where a running process's resident pages are, from /proc/PID/smaps: the
// program file's code, read-only data and data, its zero-initialised data
// and other anonymous memory, heap, stack, locale files, each shared
// library, and the kernel's vDSO. Linux maps a file's pages in blocks
// around each fault, so a file's resident share follows which blocks the
// process touched rather than how many bytes it read.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct ResidentPart {
    std::string name;
    long kibibytes = 0;
};

// The parts in the order of the process's address space, each mapping's
// Rss added to the part it belongs to; they add up to VmRSS. `program` is
// the path the process was started from. Empty when the process is gone
// or /proc cannot be read.
std::optional<std::vector<ResidentPart>> readResidentPages(pid_t pid, const std::string& program);

}  // namespace bench
