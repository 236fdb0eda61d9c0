// Keys from a pipe or file: its bytes decoded as a terminal's, as on Unix,
// so that a terminal that talks to programs through pipes works too, and
// the end of the input ends the program with status 0.
#pragma once

#include <optional>

#include "console/vt/key_decoder.h"
#include "console/windows/byte_reader.h"
#include "console/windows/key_input.h"

namespace console::windows {

class ByteKeys final : public KeyInput {
public:
    ByteKeys(HANDLE input, vt::TerminalFamily family);

    KeyText takeKey() override { return decoder_.takeKey(); }
    void wait() override;
    bool takeResize() override { return false; }

private:
    vt::KeyDecoder decoder_;
    ByteReader reader_;
    std::optional<int> endStatus_;
};

}  // namespace console::windows
