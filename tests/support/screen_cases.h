// The help viewer run in memory over the found screen, and every screen it
// shows with the keys that lead to it: the whole-screen tests compare each
// against its fixture, and the fixture regenerator writes each one out.
#pragma once

#include <vector>

#include "console/memory_console.h"
#include "console/text_console.h"

namespace rere::testing {

struct ScreenCase {
    const char* fixture;  // tests/screens/<fixture>.txt
    const char* shows;    // heads the fixture file
    std::vector<console::KeyText> keys;
    int cursorRow = 1;
};

const std::vector<ScreenCase>& screenCases();

// The help viewer run over foundScreen() with `keys` typed, until ESC ends
// it or the keys run out. A console built with `cursorRow` 25 scrolls first.
console::MemoryConsole runHelpOver(const std::vector<console::KeyText>& keys, int cursorRow = 1);

}  // namespace rere::testing
