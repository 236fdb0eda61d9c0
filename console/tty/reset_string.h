// What a signal handler writes to leave the screen usable: the pop of the
// program's keyboard flags, where it pushed them, then the end of a run, as
// vt::appendEndOfRun() makes it (the attributes reset, the cursor at the
// exit position and shown). It is put together ahead of time, because a
// handler may not format or allocate.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/vt/frame_encoder.h"
#include "console/vt/terminal_requests.h"

namespace console::tty {

class ResetString {
public:
    // No position before the first frame: nothing has been drawn, so
    // nothing but the pop is written, and the cursor stays where the user
    // had it.
    void compose(std::optional<vt::EndPosition> exitPosition) {
        std::string bytes{vt::keyboardProtocolPop};
        if (exitPosition) vt::appendEndOfRun(*exitPosition, bytes);
        // Room for any position a terminal can report.
        length_ = bytes.copy(bytes_.data(), bytes_.size());
        resetStart_ = vt::keyboardProtocolPop.size();
    }

    // The pop comes first, as the shell's keys matter most should the write
    // be cut short.
    std::string_view view(bool popsKeyboardFlags) const {
        const std::size_t start = popsKeyboardFlags ? 0 : resetStart_;
        return {bytes_.data() + start, length_ - start};
    }

private:
    std::array<char, 80> bytes_{};
    std::size_t length_ = 0;
    std::size_t resetStart_ = 0;
};

}  // namespace console::tty
