// The pump that every console runs on, seen through the twin's window in
// memory: what reaches the window while it is too small, once it has grown
// back, and at the end.
#include <gtest/gtest.h>

#include "console/memory_console.h"
#include "tests/support/found_screen.h"

namespace console {
namespace {

using rere::testing::foundScreen;
using rere::testing::inFoundColors;

constexpr DrawingArea area{.drawn = {59, 22}, .minimumWindow = {59, 22}};

void print(MemoryConsole& console, int row, int column, std::string_view text) {
    console.setColor(pc::yellow, pc::red);
    console.locate(row, column);
    console.printText(text, false);
}

char glyphShown(const MemoryConsole& console, int row, int column) {
    return static_cast<char>(console.shown().at(row, column).glyph);
}

TEST(WindowedConsole, TooSmallDrawsNothingAndGrowingBackRepaintsWhatWasDrawn) {
    MemoryConsole console(foundScreen(), Position{3, 10}, area);
    print(console, 2, 3, "a");
    console.resize({58, 25});
    console.waitForInput();
    EXPECT_EQ(glyphShown(console, 2, 3), 'a') << "drawn before the window shrank";

    // Keys still count while nothing can be shown.
    print(console, 2, 4, "b");
    console.type("k");
    console.waitForInput();
    EXPECT_EQ(console.pollKey(), "k");
    EXPECT_TRUE(inFoundColors(console.shown().at(2, 4))) << "drawn while too small";

    console.resize({59, 22});
    console.waitForInput();
    EXPECT_EQ(glyphShown(console, 2, 3), 'a');
    EXPECT_EQ(glyphShown(console, 2, 4), 'b');
    // What the program never drew is left to the window.
    EXPECT_TRUE(inFoundColors(console.shown().at(2, 5)));
    EXPECT_TRUE(inFoundColors(console.shown().at(23, 1)));
}

TEST(WindowedConsole, EndWhileTooSmallShowsNothingMoreAndTheCursorUnderTheDrawing) {
    MemoryConsole console(foundScreen(), Position{3, 10}, area);
    print(console, 2, 3, "a");
    console.locate(1, 1, false);
    console.resize({40, 25});
    console.waitForInput();
    print(console, 2, 4, "b");
    console.endProcess(0);

    EXPECT_EQ(console.endStatus(), 0);
    EXPECT_EQ(glyphShown(console, 2, 3), 'a');
    EXPECT_TRUE(inFoundColors(console.shown().at(2, 4)));
    EXPECT_TRUE(console.shown().cursorVisible());
    EXPECT_EQ(console.shown().position(), (Position{23, 1}));
}

}  // namespace
}  // namespace console
