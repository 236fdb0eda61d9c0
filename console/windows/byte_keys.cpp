#include "console/windows/byte_keys.h"

#include <algorithm>
#include <chrono>

namespace console::windows {
namespace {

using Clock = vt::KeyDecoder::Clock;

DWORD millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

ByteKeys::ByteKeys(HANDLE input, vt::TerminalFamily family) : decoder_(family), reader_(input) {}

void ByteKeys::wait() {
    if (endStatus_) throw InputClosed{*endStatus_};
    const auto deadline = decoder_.deadline();
    const DWORD timeout = deadline ? millisecondsUntil(*deadline) : INFINITE;
    const DWORD waited = WaitForSingleObject(reader_.ready(), timeout);
    if (waited == WAIT_TIMEOUT) {
        decoder_.expire(Clock::now());
        return;
    }
    if (waited != WAIT_OBJECT_0) throw InputClosed{1};
    ByteReader::Taken taken = reader_.take();
    // Bytes that waited while the program was busy count as in time, as on
    // Unix: only a wait that runs out decides that a lone ESC is the key.
    const Clock::time_point now = Clock::now();
    const Clock::time_point arrival =
        deadline && now >= *deadline ? *deadline - Clock::duration{1} : now;
    if (!taken.bytes.empty()) decoder_.feed(taken.bytes, arrival);
    if (taken.endStatus) {
        // What came before the end still counts, an ESC waiting for more
        // included.
        endStatus_ = taken.endStatus;
        decoder_.expire(now + std::chrono::hours(1));
    }
}

}  // namespace console::windows
