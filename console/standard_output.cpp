/*
 * Writes a text to standard output and flushes it at once, so that an error buffering would delay
 * still decides the returned status.
 */
#include <cerrno>
#include <cstdio>

#include "console/failure.h"
#include "console/text_console.h"

namespace console {

int printOnStandardOutput(std::string_view text, const RunOptions& options) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && std::fflush(stdout) == 0) return 0;
    return reportFailure({FailureKind::cannotWrite, errno}, options);
}

}  // namespace console
