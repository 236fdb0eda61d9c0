// The record of one page of help text and its renderer. A page draws
// straight over the box interior, menu or page alike, without clearing it:
// each row is printed in the full width that covers what was there.
#pragma once

#include <span>
#include <string_view>

#include "rere/screens/page_line.h"

namespace rere {

// The key hint on the bottom border, at row 20 from column 45.
struct FooterLabel {
    std::string_view text;
    ColorStep color;
};

struct TopicPage {
    char letter = 0;
    PageLine title;  // row 8 from column 23, yellow on red
    std::span<const PageLine> body;  // rows 9 to 19, in drawing order
    bool redrawsBorder = false;  // the bottom border goes back under the label
    FooterLabel label;
};

void drawPage(TextConsole& console, const TopicPage& page);

}  // namespace rere
