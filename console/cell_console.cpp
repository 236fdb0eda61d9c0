#include "console/cell_console.h"

namespace console {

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
