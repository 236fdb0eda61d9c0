// What a signal handler writes to leave the screen usable: the attributes
// reset, the cursor at the exit position and shown. It is put together
// ahead of time, because a handler may not format or allocate.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/cell_screen.h"

namespace console::tty {

class ResetString {
public:
    // No position before the first frame: the cursor stays where the user
    // had it.
    void compose(std::optional<Position> exitPosition) {
        length_ = 0;
        append("\x1b[0m");
        if (exitPosition) {
            append("\x1b[");
            append(exitPosition->row);
            append(";");
            append(exitPosition->column);
            append("H");
        }
        append("\x1b[?25h");
    }

    std::string_view view() const { return {bytes_.data(), length_}; }

private:
    void append(std::string_view text) {
        for (char byte : text) {
            if (length_ < bytes_.size()) bytes_[length_++] = byte;
        }
    }
    void append(int number) {
        const auto [end, error] =
            std::to_chars(bytes_.data() + length_, bytes_.data() + bytes_.size(), number);
        if (error == std::errc{}) length_ = static_cast<std::size_t>(end - bytes_.data());
    }

    std::array<char, 64> bytes_{};
    std::size_t length_ = 0;
};

}  // namespace console::tty
