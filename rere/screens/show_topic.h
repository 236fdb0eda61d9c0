// The seam between the main loop and the pages.
#pragma once

#include "console/text_console.h"

namespace rere {

// Shows topic `letter` (A to K, upper case) over the box interior and
// returns to the main loop, which polls on without a redraw.
void showTopic(console::TextConsole& console, char letter);

// How many pages topic `letter` (A to K, upper case) shows, a key turning
// each: the DOS examples (I) four, every other topic one.
int pageCount(char letter);

}  // namespace rere
