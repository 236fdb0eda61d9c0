/*
 * Lets plain handles serve as the byte streams of the terminal backend. next() waits for the
 * reader, up to a time limit if given one, and hands on what it took; write() sends bytes under
 * the session's lock.
 */
#include "console/windows/handle_streams.h"

#include <utility>

#include "console/milliseconds_until.h"
#include "console/vt/frame_encoder.h"
#include "console/windows/system_errors.h"
#include "console/windows/write_all.h"

namespace console::windows {

using Kind = vt::ByteInput::Arrival::Kind;

vt::ByteInput::Arrival HandleInput::next(std::optional<Clock::time_point> until,
                                         bool /*repaints*/) {
    const DWORD timeout = until ? static_cast<DWORD>(millisecondsUntil(*until)) : INFINITE;
    const DWORD waited = WaitForSingleObject(reader_.ready(), timeout);
    if (waited == WAIT_TIMEOUT) return {Kind::timedOut};
    // A wait that fails ends the input, with the failure attached.
    if (waited != WAIT_OBJECT_0) {
        return {Kind::ended, {}, failureOfLastCall(FailureKind::cannotRead)};
    }
    ByteReader::Taken taken = reader_.take();
    bytes_ = std::move(taken.bytes);
    // The last bytes can come together with the end, so an ended arrival may still carry input.
    if (!taken.ended) return {Kind::bytes, bytes_};
    std::optional<Failure> failure;
    // ERROR_SUCCESS is a plain end of input and gives no failure.
    if (taken.error != ERROR_SUCCESS)
        failure = Failure{FailureKind::cannotRead, errnoOf(taken.error)};
    return {Kind::ended, bytes_, failure};
}

std::optional<Failure> HandleOutput::write(std::string_view bytes) {
    const ConsoleSession::Hold hold;
    if (writeAll(output_, bytes)) return std::nullopt;
    return failureOfLastCall(FailureKind::cannotWrite);
}

// The end as a way out that bypasses the program writes it: with nothing
// known of what went before.
void HandleOutput::setEndPosition(const EndPosition& end) {
    // Encoded now, so that an abrupt way out has only to write them.
    std::string bytes;
    vt::appendEndOfRun(end, bytes);
    session_.setEndBytes(output_, std::move(bytes));
}

}  // namespace console::windows
