#include "console/memory_console.h"

namespace console {

MemoryConsole::MemoryConsole(const CellScreen& found, int cursorRow) : CellConsole(found) {
    if (cursorRow == screenRows) screen_.scrollForStart();
}

KeyText MemoryConsole::pollKey() {
    if (keys_.empty()) return {};
    KeyText key = keys_.front();
    keys_.pop_front();
    return key;
}

void MemoryConsole::waitForInput() {
    if (keys_.empty()) throw InputClosed{0};
}

void MemoryConsole::endProcess(int status) {
    screen_.locate(screen_.position().row, screen_.position().column, true);
    endStatus_ = status;
}

}  // namespace console
