// The drawing half of a console, shared by every console: the four drawing
// operations act on one CellScreen. Consoles differ only in where keys come
// from and what happens to the cells afterwards.
#pragma once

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

protected:
    // Not a default argument: that would build a blank screen on the stack
    // only to copy it, 6 KiB deeper for the whole run.
    CellConsole() = default;
    explicit CellConsole(const CellScreen& found) : screen_(found) {}
    CellScreen screen_;
};

}  // namespace console
