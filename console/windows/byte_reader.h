// Reads a pipe or file on a thread of its own. An anonymous pipe cannot be
// waited on with a time limit, and the key decoder needs one: a lone ESC
// is the ESC key only once no further byte has come for a while. The wait
// is on an event instead, set whenever bytes or the end are waiting.
#pragma once

#include <memory>
#include <string>

#include "console/windows/windows_api.h"

namespace console::windows {

class ByteReader {
public:
    explicit ByteReader(HANDLE input);
    // Does not wait for the thread, which may be blocked in a read that
    // nothing ends; it ends on its own once that read returns.
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // Set while bytes or the end of the input are waiting to be taken.
    HANDLE ready() const;

    struct Taken {
        std::string bytes;
        bool ended = false;
        // Once ended: the error of the read that failed, 0 at the end of a
        // file or pipe.
        DWORD error = 0;
    };
    Taken take();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    HANDLE thread_ = nullptr;
};

}  // namespace console::windows
