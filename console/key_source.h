// Where a console's keys come from: a terminal's bytes, the Windows
// console's key events, a script. The pump (WindowedConsole) waits on it.
#pragma once

#include <optional>

#include "console/failure.h"
#include "console/text_console.h"

namespace console {

// What ended a key source's wait.
enum class Wake {
    // Input came, or a wait for more of a key ran out: keys may be waiting.
    input,
    // Every cell drawn must go out again: the window changed its size, or
    // came back from a stop with the screen as the shell left it.
    repaint,
    // No key can come any more; those that came before the end still wait.
    inputEnded,
};

class KeySource {
public:
    virtual ~KeySource() = default;

    // The next key, or empty when none is waiting.
    virtual KeyText takeKey() = 0;

    // Blocks, without using the processor, until something comes. Not called
    // again once it has said inputEnded.
    virtual Wake wait() = 0;

    // Why the input ended, when it did not end as a file or pipe does.
    virtual std::optional<Failure> failure() const = 0;
};

}  // namespace console
