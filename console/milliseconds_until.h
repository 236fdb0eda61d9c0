// The time left until a deadline, in the unit that poll() and the Windows
// waits take.
#pragma once

#include <chrono>

namespace console {

// Milliseconds from now until `deadline`, rounded up so that a wait never
// ends before it; 0 once it has passed.
inline int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace console
