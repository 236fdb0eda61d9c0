/*
 * Encodes frames into bytes and writes them to a handle. One encoder serves all frames and the
 * closing bytes, and each is gathered in the reused `frame_` before it is written. The session
 * gets a ready-made ending for exits that do not pass through here.
 */
#include "console/windows/byte_screen.h"

#include "console/vt/terminal_requests.h"
#include "console/windows/write_all.h"

namespace console::windows {

ByteScreen::ByteScreen(ConsoleSession& session, HANDLE output, vt::TerminalStyle style,
                       int lastDrawnRow)
    : session_(session),
      output_(output),
      style_(style),
      lastDrawnRow_(lastDrawnRow),
      encoder_(style) {}

void ByteScreen::scrollRowsAboveLast() { write(vt::scrollRowsAboveLast); }

void ByteScreen::send(const CellScreen& screen, const CellSet& cells) {
    frame_.clear();
    encoder_.encode(screen, cells, frame_);
    write(frame_);
}

void ByteScreen::end(Position exit) {
    frame_.clear();
    encoder_.encodeEnd({lastDrawnRow_, exit}, frame_);
    write(frame_);
}

// The end as a way out that bypasses the program writes it: with nothing
// known of what went before.
void ByteScreen::setExitPosition(Position exit) {
    std::string bytes;
    // A separate encoder, so that preparing these bytes leaves the state of `encoder_` alone.
    vt::FrameEncoder(style_).encodeEnd({lastDrawnRow_, exit}, bytes);
    session_.setExitBytes(output_, std::move(bytes));
}

void ByteScreen::write(std::string_view bytes) {
    // The first failure is final: later bytes are dropped.
    if (!failed_ && !writeAll(output_, bytes)) failed_ = true;
}

}  // namespace console::windows
