#include "rere/screens/topic_page.h"

#include "rere/screens/help_box.h"

namespace rere {

void drawPage(TextConsole& console, const TopicPage& page) {
    drawRun(console, page.title);
    drawRuns(console, page.body);
    if (page.redrawsBorder) {
        drawRun(console, {20, 21, colors(brightWhite, red), bottomBorder, stay});
    }
    // The label's colour step is made even when that colour is in force.
    console.locate(20, 45);
    applyColor(console, page.label.color);
    console.printText(page.label.text, true);
}

}  // namespace rere
