/*
 * Draws runs in order, each one setting colour, then position, then text; whatever a run leaves
 * unnamed carries over from the run before.
 */
#include "rere/screens/page_line.h"

namespace rere {

void applyColor(console::TextConsole& console, ColorStep step) {
    if (step.foreground || step.background) console.setColor(step.foreground, step.background);
}

void drawRun(console::TextConsole& console, const PageLine& run) {
    applyColor(console, run.color);
    if (run.row != atCursor) console.locate(run.row, run.column);
    // Blanks win over text, as in width(), and `then` is ignored.
    if (run.blanks > 0) {
        console.printSpaces(run.blanks);
    } else {
        console.printText(run.text, run.then == Then::newLine);
    }
}

void drawRuns(console::TextConsole& console, std::span<const PageLine> runs) {
    for (const PageLine& run : runs) drawRun(console, run);
}

}  // namespace rere
