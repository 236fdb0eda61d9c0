// The help viewer's main routine: draws the box and menu, then reads keys
// and dispatches each one until ESC.
#pragma once

#include <optional>

#include "console/text_console.h"

namespace rere {

// Runs until ESC, which ends the run through the console with status 0.
void runHelp(console::TextConsole& console);

// The last character of a non-empty key: an extended key (NUL, scan code)
// reduces to its scan code character.
console::KeyText reduceKey(const console::KeyText& key);

// The topic, A to K in upper case, that a reduced key selects, if any.
std::optional<char> topicLetter(char reducedKey);

void exitHelp(console::TextConsole& console);

}  // namespace rere
