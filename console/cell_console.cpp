#include "console/cell_console.h"

namespace console {

Position endPositionBelow(int lastDrawnRow, std::optional<Position> start) {
    if (start && start->row > lastDrawnRow) return *start;
    return {lastDrawnRow + 1, 1};
}

int runToTheEnd(void (*program)(TextConsole&), CellConsole& console) {
    try {
        program(console);
    } catch (const InputClosed& closed) {
        console.endProcess(closed.status);
    }
    if (!console.endStatus()) console.endProcess(0);
    return *console.endStatus();
}

}  // namespace console
