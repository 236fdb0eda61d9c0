// Topic I: four pages of DOS command examples with a key wait of their own.
// Any key turns the page; ESC on pages 1 to 3 goes back to the menu. After
// page 4 the main loop takes the next key, as after any page.
#pragma once

#include "console/text_console.h"

namespace rere {

void runWalkthrough(console::TextConsole& console);

inline constexpr int walkthroughPageCount = 4;

}  // namespace rere
