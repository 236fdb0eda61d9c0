#include "console/memory_console.h"

namespace console {

MemoryConsole::MemoryConsole(const CellScreen& found, int cursorRow) : screen_(found) {
    if (cursorRow == screenRows) screen_.scrollForStart();
}

void MemoryConsole::setColor(std::optional<CellColor> foreground,
                             std::optional<CellColor> background,
                             std::optional<CellColor> border) {
    screen_.setColor(foreground, background, border);
}

void MemoryConsole::locate(int row, int column, std::optional<bool> cursorVisible) {
    screen_.locate(row, column, cursorVisible);
}

void MemoryConsole::printText(std::string_view bytes, bool lineEnd) {
    screen_.printText(bytes, lineEnd);
}

void MemoryConsole::printSpaces(int count) { screen_.printSpaces(count); }

KeyText MemoryConsole::pollKey() {
    if (keys_.empty()) {
        ++emptyPolls_;
        return {};
    }
    KeyText key = keys_.front();
    keys_.pop_front();
    return key;
}

void MemoryConsole::waitForInput() {
    ++waits_;
    if (keys_.empty()) throw InputClosed{0};
}

void MemoryConsole::endProcess(int status) {
    screen_.locate(screen_.position().row, screen_.position().column, true);
    endStatus_ = status;
}

}  // namespace console
