// The drawing half of a console, shared by every console: the four drawing
// operations act on one CellScreen, and the run's end is kept the same way.
// Consoles differ only in where keys come from and what happens to the
// cells afterwards.
#pragma once

#include <optional>
#include <string_view>

#include "console/cell_screen.h"
#include "console/text_console.h"

namespace console {

class CellConsole : public TextConsole {
public:
    using TextConsole::locate;
    using TextConsole::setColor;

    void setColor(std::optional<CellColor> foreground, std::optional<CellColor> background,
                  std::optional<CellColor> border) final {
        screen_.setColor(foreground, background, border);
    }
    void locate(int row, int column, std::optional<bool> cursorVisible) final {
        screen_.locate(row, column, cursorVisible);
    }
    void printText(std::string_view bytes, bool lineEnd) final {
        screen_.printText(bytes, lineEnd);
    }
    void printSpaces(int count) final { screen_.printSpaces(count); }

    const CellScreen& screen() const { return screen_; }

    // Set by endProcess: the status the run ended with.
    std::optional<int> endStatus() const { return endStatus_; }

protected:
    // Not a default argument: that would build a blank screen on the stack
    // only to copy it, 6 KiB deeper for the whole run.
    CellConsole() = default;
    explicit CellConsole(const CellScreen& found) : screen_(found) {}
    CellScreen screen_;
    std::optional<int> endStatus_;
};

// Where the end leaves the cursor, so that a shell's prompt printed there
// covers nothing the program drew: at the start position when that lay
// below `lastDrawnRow`, else at column 1 of the row below it.
Position endPositionBelow(int lastDrawnRow, std::optional<Position> start);

// Runs `program` on `console` until the run has ended and returns its
// status: the `typedAhead` keys (one per byte) come first, then the
// console's own; input
// that can never bring a key again ends it with the status that gives, and
// a program that returns without ending it is ended there, with 0, so that
// every run leaves the screen as an end does.
int runToTheEnd(void (*program)(TextConsole&), CellConsole& console,
                std::string_view typedAhead = {});

}  // namespace console
