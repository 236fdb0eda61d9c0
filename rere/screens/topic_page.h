// The record of one page of help text and its renderer. A page draws
// straight over the box interior, menu or page alike, without clearing it:
// each row is printed in the full width that covers what was there.
#pragma once

#include <cstddef>
#include <string_view>

#include "rere/screens/help_box.h"
#include "rere/screens/page_line.h"

namespace rere {

// The key hint on the bottom border, at row 20 from column 45.
struct FooterLabel {
    std::string_view text;
    ColorStep color;
};

// Rows 9 to 19, one run each: the body of every page but the credits.
inline constexpr std::size_t bodyRows = 11;

// A page's fields stand in the order the page reads, top to bottom. The
// body lives inside the record rather than in an array beside it, so that
// each page is written as one table; its length is therefore a parameter.
template <std::size_t BodyRuns = bodyRows>
struct TopicPage {
    std::string_view title;      // row 8 from column 23, yellow on red
    PageLine body[BodyRuns];     // rows 9 to 19, in drawing order
    bool redrawsBorder = false;  // the bottom border goes back under the label
    FooterLabel label;
};

void drawTitle(console::TextConsole& console, std::string_view title);
void drawLabel(console::TextConsole& console, const FooterLabel& label);

template <std::size_t BodyRuns>
void drawPage(console::TextConsole& console, const TopicPage<BodyRuns>& page) {
    drawTitle(console, page.title);
    drawRuns(console, page.body);
    if (page.redrawsBorder) drawBottomBorder(console);
    drawLabel(console, page.label);
}

}  // namespace rere
