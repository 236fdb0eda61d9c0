// The help box: the prompt line under it, the title tab and block frame,
// and the topic menu inside. The box spans rows 6 to 20 and columns 21 to
// 59; the menu and every page draw in its interior, rows 8 to 19 and
// columns 22 to 58, and put their key hint on the bottom border.
#pragma once

#include "console/text_console.h"

namespace rere {

// The part of the screen the help draws in, which the window must hold: the
// box's right border is column 59, the prompt line row 22.
inline constexpr console::ScreenSize helpScreenSize{.columns = 59, .rows = 22};
inline constexpr console::DrawingArea helpScreenArea{.drawn = helpScreenSize,
                                                     .minimumWindow = helpScreenSize};

// The prompt at row 22. Also sets the border and hides the cursor, for the
// rest of the run.
void drawFooterPrompt(console::TextConsole& console);

// Title tab, frame, then the menu: a full redraw of the box.
void drawHelpBox(console::TextConsole& console);

// The bottom border and the whole menu, over whatever the interior shows.
void drawMenu(console::TextConsole& console);

// The bottom border alone, in its own colours: what a key hint on it
// covered shows again.
void drawBottomBorder(console::TextConsole& console);

}  // namespace rere
