// What a Windows error code means in errno's terms, so that a failure on
// Windows names its cause with the same words as on Unix.
#pragma once

#include <cerrno>

#include "console/failure.h"
#include "console/windows/windows_api.h"

namespace console::windows {

// A call that failed without a code of its own (a write that took nothing)
// is an input/output error.
inline int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

// The failure of the call that has just failed.
inline Failure failureOfLastCall(FailureKind kind) { return {kind, errnoOf(GetLastError())}; }

}  // namespace console::windows
