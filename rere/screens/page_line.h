// One run of text on the help screen: where it starts, the colour step
// before it, its bytes and whether a line end follows. The menu, the frame
// and every page are tables of these runs, drawn in table order.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/text_console.h"

namespace rere {

using console::CellColor;
using console::TextConsole;
using namespace console::pc;

// The setColor call made before a run; a step that names nothing makes no
// call, and the colours in force stay.
struct ColorStep {
    std::optional<CellColor> foreground;
    std::optional<CellColor> background;
};

constexpr ColorStep colors(CellColor foreground, CellColor background) {
    return {foreground, background};
}
constexpr ColorStep foreground(CellColor foreground) { return {foreground, std::nullopt}; }
constexpr ColorStep background(CellColor background) { return {std::nullopt, background}; }
inline constexpr ColorStep same{};

enum class Then : bool { stay, newLine };
using enum Then;

// The row of a run that continues its row right behind the previous run,
// without positioning. Its column is still given, for checking the table.
inline constexpr int atCursor = 0;

struct PageLine {
    int row = atCursor;
    int column = 0;
    ColorStep color;
    std::string_view text;
    Then then = newLine;
    int blanks = 0;  // a blank run of this many spaces, printed with printSpaces
};

constexpr PageLine blankRun(int row, int column, int count) {
    return {.row = row, .column = column, .color = same, .text = {}, .then = stay, .blanks = count};
}

void applyColor(TextConsole& console, ColorStep step);
void drawRun(TextConsole& console, const PageLine& run);
void drawRuns(TextConsole& console, std::span<const PageLine> runs);

}  // namespace rere
