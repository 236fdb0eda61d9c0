// One run of text on the help screen: where it starts, the colour step
// before it, its bytes and whether a line end follows. The menu, the frame
// and every page are tables of these runs, drawn in table order.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/text_console.h"

namespace rere {

// The setColor call made before a run; a step that names nothing makes no
// call, and the colours in force stay.
struct ColorStep {
    std::optional<console::CellColor> foreground;
    std::optional<console::CellColor> background;
};

constexpr ColorStep colors(console::CellColor foreground, console::CellColor background) {
    return {foreground, background};
}
constexpr ColorStep foreground(console::CellColor foreground) { return {foreground, std::nullopt}; }
constexpr ColorStep background(console::CellColor background) { return {std::nullopt, background}; }
inline constexpr ColorStep same{};

enum class Then : bool { stay, newLine };

// The row of a run that continues its row right behind the previous run,
// without positioning. Its column is still given, and checked by
// cursorColumnsAgree.
inline constexpr int atCursor = 0;

struct PageLine {
    int row = atCursor;
    int column = 0;
    ColorStep color;
    std::string_view text;
    Then then = Then::newLine;
    int blanks = 0;  // a blank run of this many spaces, printed with printSpaces

    constexpr int width() const { return blanks > 0 ? blanks : static_cast<int>(text.size()); }
};

constexpr PageLine blankRun(int row, int column, int count) {
    return {.row = row,
            .column = column,
            .color = same,
            .text = {},
            .then = Then::stay,
            .blanks = count};
}

// Whether every run that continues at the cursor states the column where
// the run before it left the cursor. `cursorColumn` is where the cursor
// stands before the first run, when the caller put it there.
constexpr bool cursorColumnsAgree(std::span<const PageLine> runs, int cursorColumn = 0) {
    for (const PageLine& run : runs) {
        if (run.row != atCursor) {
            cursorColumn = run.column;
        } else if (run.column != cursorColumn) {
            return false;
        }
        cursorColumn = run.then == Then::newLine ? 1 : cursorColumn + run.width();
    }
    return true;
}

void applyColor(console::TextConsole& console, ColorStep step);
void drawRun(console::TextConsole& console, const PageLine& run);
void drawRuns(console::TextConsole& console, std::span<const PageLine> runs);

}  // namespace rere
