#include "console/vt/terminal_frame_sink.h"

namespace console::vt {

TerminalFrameSink::TerminalFrameSink(ByteOutput& output, TerminalStyle style)
    : output_(output), encoder_(style) {}

// The flags are marked pushed before the write that pushes them and absent
// only after the one that pops them, so that a way out in between can at
// worst pop once too often, never leave them to the shell.
void TerminalFrameSink::compose(const Frame& frame) {
    frame_.clear();
    if (output_.keyboardProtocol() == KeyboardProtocol::owed) {
        frame_ += keyboardProtocolPush;
        output_.setKeyboardProtocol(KeyboardProtocol::pushed);
    }
    if (frame.scrollFirst) frame_ += scrollRowsAboveLast;
    encoder_.encode(frame.screen, frame.cells, frame_);
}

void TerminalFrameSink::send(const Frame& frame) {
    compose(frame);
    write(frame_);
}

void TerminalFrameSink::end(const Frame& last, const EndPosition& end) {
    compose(last);
    const bool popsKeyboardFlags = output_.keyboardProtocol() == KeyboardProtocol::pushed;
    if (popsKeyboardFlags) frame_ += keyboardProtocolPop;
    encoder_.encodeEnd(end, frame_);
    write(frame_);
    if (popsKeyboardFlags) output_.setKeyboardProtocol(KeyboardProtocol::absent);
}

bool TerminalFrameSink::write(std::string_view bytes) {
    if (!failure_) failure_ = output_.write(bytes);
    return !failure_;
}

}  // namespace console::vt
