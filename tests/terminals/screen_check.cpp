// Compares what a terminal showed, a dump in the fixtures' format
// (screen_dump.h), with a whole-screen fixture, as the end-to-end tests
// compare libvterm's screen with it.
//
// usage: screen_check [--glyphs ascii] FIXTURE DUMP CELLS
//   FIXTURE  the name of tests/screens/FIXTURE.txt
//   DUMP     the dump's file
//   CELLS    all, or drawn: only the cells the help draws (those not in the
//            found screen's colours), after a start-up scroll moved the rest
//   --glyphs ascii  the fixture's glyphs as their ASCII stand-ins, for a
//            terminal run in a locale without UTF-8
// Exits 0 when they match, 1 when they differ (the differing rows go to
// standard output, the fixture's and the terminal's side by side), 2 on a
// malformed file or command line.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

#include "tests/e2e/shows_fixture.h"
#include "tests/terminals/screen_dump.h"

namespace {

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--glyphs ascii] FIXTURE DUMP all|drawn\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    e2e::Compared compared;
    if (argc > 2 && std::string_view(argv[1]) == "--glyphs") {
        if (std::string_view(argv[2]) != "ascii") return usage(argv[0]);
        compared.glyphs = e2e::Glyphs::asciiStandIns;
        first = 3;
    }
    if (argc - first != 3) return usage(argv[0]);
    const std::string_view cells = argv[first + 2];
    if (cells == "drawn") {
        compared.cells = e2e::Cells::drawn;
    } else if (cells != "all") {
        return usage(argv[0]);
    }
    try {
        const terminals::DumpedScreen shown = terminals::readDump(argv[first + 1]);
        const ::testing::AssertionResult result = e2e::showsFixture(shown, argv[first], compared);
        if (result) return 0;
        std::cout << result.message();
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 2;
    }
}
