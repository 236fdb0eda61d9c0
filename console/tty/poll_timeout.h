// The time left until a deadline, in the unit poll() waits in.
#pragma once

#include <chrono>

namespace console::tty {

// Milliseconds from now until `deadline`, rounded up so that a poll() never
// wakes before it; 0 once it has passed.
inline int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace console::tty
