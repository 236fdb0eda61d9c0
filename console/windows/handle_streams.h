// A pipe's or file's handles as a terminal's byte streams: keys read from
// standard input and frames written to standard output as the Unix backend
// reads and writes them, so that a terminal that talks to programs through
// pipes works too, and what is captured replays on a terminal.
#pragma once

#include <optional>
#include <string>

#include "console/vt/terminal_frame_sink.h"
#include "console/vt/terminal_key_source.h"
#include "console/windows/byte_reader.h"
#include "console/windows/console_session.h"
#include "console/windows/windows_api.h"

namespace console::windows {

// Bytes read on a thread of the ByteReader's; the end of the input ends the
// program with status 0.
class HandleInput final : public vt::ByteInput {
public:
    explicit HandleInput(HANDLE input) : reader_(input) {}

    Arrival next(std::optional<Clock::time_point> until, bool repaints) override;

private:
    ByteReader reader_;
    std::string bytes_;
};

// Frames written whole, holding the session's lock, so that a control
// handler never writes its end in the middle of one.
class HandleOutput final : public vt::ByteOutput {
public:
    HandleOutput(ConsoleSession& session, HANDLE output) : session_(session), output_(output) {}

    // Nothing tells the size of whatever reads the bytes: the PC screen's.
    ScreenSize windowSize() override { return {}; }
    std::optional<Failure> write(std::string_view bytes) override;
    void setEndPosition(const EndPosition& end) override;

private:
    ConsoleSession& session_;
    HANDLE output_;
};

}  // namespace console::windows
