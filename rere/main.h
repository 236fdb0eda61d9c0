// The help viewer's main routine and the steps of its key loop: it draws the
// box and menu, then reduces each key and dispatches it until ESC ends the
// run. The process entry (process_entry.cpp) runs it on the console.
#pragma once

#include <optional>

#include "console/text_console.h"

namespace rere {

// Runs until ESC, which ends the run through the console with status 0.
void runHelp(console::TextConsole& console);

// The last character of a non-empty key: an extended key (NUL, scan code)
// reduces to its scan code character.
console::KeyText reduceKey(const console::KeyText& key);

// The topic, A to K in upper case, that a reduced key selects, if any: the
// dispatch's rows, which the command line reads a topic's name by too.
std::optional<char> topicLetter(char reducedKey);

// Ends the run with status 0, leaving the screen as it is.
void exitHelp(console::TextConsole& console);

}  // namespace rere
