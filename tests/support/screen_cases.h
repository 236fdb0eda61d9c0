// Every screen the help viewer shows, with the keys that lead to it: the
// whole-screen tests compare each against its fixture, and the fixture
// regenerator writes each one out.
#pragma once

#include <vector>

#include "console/text_console.h"

namespace rere::testing {

struct ScreenCase {
    const char* fixture;  // tests/screens/<fixture>.txt
    const char* shows;    // heads the fixture file
    std::vector<console::KeyText> keys;
    int cursorRow = 1;
};

const std::vector<ScreenCase>& screenCases();

}  // namespace rere::testing
