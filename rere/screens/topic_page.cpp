#include "rere/screens/topic_page.h"

namespace rere {

// Sets both colours, so that a page never depends on what the screen
// before it left.
void drawTitle(console::TextConsole& console, std::string_view title) {
    drawRun(console, {8, 23, colors(console::pc::yellow, console::pc::red), title});
}

// The label's colour step is made even when that colour is in force.
void drawLabel(console::TextConsole& console, const FooterLabel& label) {
    console.locate(20, 45);
    applyColor(console, label.color);
    console.printText(label.text, true);
}

}  // namespace rere
