// Rewrites every whole-screen fixture (tests/screens/*.txt) from what the
// help viewer draws now. Run it by hand after a deliberate change to a
// screen, then review each changed cell before keeping it.
#include <exception>
#include <iostream>

#include "tests/support/screen_cases.h"
#include "tests/support/screen_fixture.h"

int main() {
    using namespace rere::testing;
    try {
        for (const ScreenCase& screenCase : screenCases()) {
            saveScreen(screenCase.fixture, runHelpOver(screenCase.keys, screenCase.start).shown,
                       screenCase.shows);
            std::cout << "wrote " << screenCase.fixture << ".txt\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "regenerate_screen_fixtures: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
