/*
 * Turns what wakes a console reader into a queue of keys. wait() blocks on the input handle and,
 * where there is one, the session's Ctrl+C event, then appends what came; takeKey() empties the
 * queue from the front and never blocks. One wake can queue several keys or none, so an empty key
 * after it is normal.
 */
#include "console/windows/console_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "console/windows/key_records.h"
#include "console/windows/system_errors.h"

namespace console::windows {
namespace {

const KeyText ctrlC{'\x03'};

}  // namespace

ConsoleKeys::ConsoleKeys(ConsoleSession& session, HANDLE input)
    : session_(session), input_(input) {}

KeyText ConsoleKeys::takeKey() {
    if (keys_.empty()) return {};
    KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

Wake ConsoleKeys::wait() {
    const std::array<HANDLE, 2> waited{input_, session_.ctrlCEvent()};
    // The event stands second, so that a null one drops out by shortening the count.
    const DWORD count = waited[1] ? 2 : 1;
    switch (WaitForMultipleObjects(count, waited.data(), FALSE, INFINITE)) {
    case WAIT_OBJECT_0:
        return readEvents();
    case WAIT_OBJECT_0 + 1:
        queueCtrlCKeys();
        return Wake::input;
    default:
        return fail();
    }
}

// The console is gone.
Wake ConsoleKeys::fail() {
    failure_ = failureOfLastCall(FailureKind::cannotRead);
    return Wake::inputEnded;
}

void ConsoleKeys::queueCtrlCKeys() {
    // Taken even when the count is then dropped: taking it resets the event, which would otherwise
    // end every later wait at once.
    const int count = session_.takeCtrlC();
    if (ctrlCComesAsKey_) return;
    for (int i = 0; i < count; ++i) keys_.push_back(ctrlC);
}

// Focus, menu and mouse events wake the wait too; they are read and
// dropped, so that the input handle stops being signalled.
Wake ConsoleKeys::readEvents() {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting)) return fail();
    // ReadConsoleInputW blocks on an empty buffer.
    if (waiting == 0) return Wake::input;
    std::array<INPUT_RECORD, 128> events;
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, events.data(), static_cast<DWORD>(events.size()), &count)) {
        return fail();
    }
    Wake wake = Wake::input;
    for (DWORD i = 0; i < count; ++i) {
        const INPUT_RECORD& event = events[i];
        if (event.EventType == WINDOW_BUFFER_SIZE_EVENT) wake = Wake::repaint;
        if (event.EventType != KEY_EVENT) continue;
        const std::optional<KeyText> key = pcKeyOf(event.Event.KeyEvent);
        if (!key) continue;
        if (*key == ctrlC) ctrlCComesAsKey_ = true;
        // A repeat count of 3 queues three keys; 0 still queues one.
        for (WORD repeat = 0; repeat < std::max<WORD>(event.Event.KeyEvent.wRepeatCount, 1);
             ++repeat) {
            keys_.push_back(*key);
        }
    }
    return wake;
}

}  // namespace console::windows
