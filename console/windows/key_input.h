// Where a Windows console's keys come from: the console's own input
// events, or the bytes of a pipe or file.
#pragma once

#include "console/text_console.h"

namespace console::windows {

class KeyInput {
public:
    virtual ~KeyInput() = default;

    // The next key read, or empty when none is waiting.
    virtual KeyText takeKey() = 0;

    // Blocks, without using the processor, until input may have come, and
    // takes what came. Throws InputClosed once no key can come any more.
    virtual void wait() = 0;

    // True once after the console's screen buffer changed its size.
    virtual bool takeResize() = 0;
};

}  // namespace console::windows
