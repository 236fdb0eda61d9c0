// What a signal handler writes to leave the screen usable: the end of a
// run, as vt::appendEndOfRun() makes it (the attributes reset, the cursor
// at the exit position and shown). It is put together ahead of time,
// because a handler may not format or allocate.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/vt/frame_encoder.h"

namespace console::tty {

class ResetString {
public:
    // No position before the first frame: nothing has been drawn, so
    // nothing is written, and the cursor stays where the user had it.
    void compose(std::optional<vt::EndPosition> exitPosition) {
        std::string bytes;
        if (exitPosition) vt::appendEndOfRun(*exitPosition, bytes);
        // Room for any position a terminal can report.
        length_ = bytes.copy(bytes_.data(), bytes_.size());
    }

    std::string_view view() const { return {bytes_.data(), length_}; }

private:
    std::array<char, 64> bytes_{};
    std::size_t length_ = 0;
};

}  // namespace console::tty
