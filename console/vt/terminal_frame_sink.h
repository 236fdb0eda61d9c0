// A terminal's frames as a console's frame sink: the cells of each frame
// encoded by the FrameEncoder and written in one write by the platform,
// with the start-up scroll and the keyboard protocol's flags where owed.
// The same over a Unix descriptor and a Windows pipe or file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/frame_sink.h"
#include "console/vt/frame_encoder.h"
#include "console/vt/terminal_requests.h"

namespace console::vt {

// Where a terminal's bytes go, as the platform writes them, and what its
// ways out that bypass the program (signal handlers, control handlers)
// need to know to put the terminal back.
class ByteOutput {
public:
    virtual ~ByteOutput() = default;

    // The size of the window that shows the bytes, found afresh.
    virtual ScreenSize windowSize() = 0;
    // Writes all of `bytes`; the failure, when they could not all go.
    virtual std::optional<Failure> write(std::string_view bytes) = 0;
    // Where a way out leaves the cursor: it writes appendEndOfRun()'s bytes.
    virtual void setEndPosition(const EndPosition& end) = 0;
    // The program's flags on the terminal's keyboard protocol stack, kept
    // where a way out can pop them. Where none can, nothing is ever owed.
    virtual KeyboardProtocol keyboardProtocol() const { return KeyboardProtocol::absent; }
    virtual void setKeyboardProtocol(KeyboardProtocol /*protocol*/) {}
    // Whether the terminal is the program's to write to now, not the
    // shell's after a stop.
    virtual bool holdsTerminal() const { return true; }
    // The run is ending: nothing that could cut its last write short may
    // come between it and the process's end.
    virtual void prepareEnd() {}
};

class TerminalFrameSink final : public FrameSink {
public:
    TerminalFrameSink(ByteOutput& output, TerminalStyle style);

    ScreenSize windowSize() override { return output_.windowSize(); }
    bool canShow() const override { return output_.holdsTerminal(); }
    void send(const Frame& frame) override;
    void prepareEnd() override { output_.prepareEnd(); }
    // The flags pushed are popped, then the attributes reset and the cursor
    // shown at `end`, in the same write as the last cells.
    void end(const Frame& last, const EndPosition& end) override;
    void forget() override { encoder_.forget(); }
    void setEndPosition(const EndPosition& end) override { output_.setEndPosition(end); }
    std::optional<Failure> failure() const override { return failure_; }

    // Bytes that are no frame, as the start-up queries; false once output
    // has failed, after which nothing more is written.
    bool write(std::string_view bytes);
    // The terminal has the keyboard protocol: the next frame pushes the
    // flag "disambiguate escape codes", so that ESC needs no wait.
    void oweKeyboardFlags() { output_.setKeyboardProtocol(KeyboardProtocol::owed); }

private:
    void compose(const Frame& frame);

    ByteOutput& output_;
    FrameEncoder encoder_;
    std::string frame_;
    std::optional<Failure> failure_;
};

}  // namespace console::vt
