// The drawing half of a console, shared by every console: the four drawing
// operations act on one CellScreen, and the run's end is kept the same way.
// Consoles differ only in where keys come from and what happens to the
// cells afterwards.
#pragma once

#include <optional>

#include "console/cell_screen.h"
#include "console/text_console.h"

namespace console {

class CellConsole : public TextConsole {
public:
    using TextConsole::locate;
    using TextConsole::setColor;

    // The border, the PC screen's edge, has no counterpart in a terminal or
    // a console window: no console here shows it.
    void setColor(std::optional<CellColor> foreground, std::optional<CellColor> background,
                  std::optional<CellColor> /*border*/) override {
        screen_.setColor(foreground, background);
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
    CellConsole() = default;
    CellScreen screen_;
    std::optional<int> endStatus_;
};

}  // namespace console
