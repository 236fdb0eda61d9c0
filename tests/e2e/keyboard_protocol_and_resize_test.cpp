// What depends on the terminal's answers and its window: the keyboard
// protocol's flags, pushed and popped, and drawing across resizes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/found_screen.h"
#include "tests/support/screen_fixture.h"

#include "tests/e2e/rere_on_terminal.h"

namespace e2e {
namespace {

// Whether the start screen draws the cell rather than leave it as found.
bool drawnAtStart(int row, int column) {
    static const console::CellScreen start = rere::testing::loadScreen("start");
    return !rere::testing::inFoundColors(start.at(row, column));
}

// A terminal that has the keyboard protocol gets "disambiguate escape
// codes" pushed with the first frame, so that its ESC key, CSI 27 u, ends
// at once; every way out pops it, and a stop pops it and pushes it again.
// Any other terminal is never sent either.

// The pushes and pops among `bytes`, in order, as "push pop ...".
std::string keyboardFlagsChanges(std::string_view bytes) {
    std::string changes;
    for (std::size_t at = 0; (at = bytes.find("\x1b[", at)) != std::string_view::npos; ++at) {
        const std::string_view rest = bytes.substr(at);
        if (rest.starts_with(keyboardFlagsPush)) changes += changes.empty() ? "push" : " push";
        if (rest.starts_with(keyboardFlagsPop)) changes += changes.empty() ? "pop" : " pop";
    }
    return changes;
}

TEST_F(RereOnTerminal, KeyboardFlagsArePushedOnlyWhereTheTerminalAnswersAndPoppedOnEveryWayOut) {
    enum class WayOut { esc, escWhileTooSmall, signal, stopThenEsc, stopBySigstopThenEsc };
    struct Case {
        const char* name;
        bool answersFlagsQuery;
        std::chrono::milliseconds answerDelay;
        WayOut way;
        std::string_view escKey;  // what the terminal sends for ESC
        const char* changes;      // the pushes and pops written
    };
    const std::vector<Case> cases = {
        {"protocol, ESC", true, 0ms, WayOut::esc, typed::escInKeyboardProtocol, "push pop"},
        {"protocol, SIGTERM", true, 0ms, WayOut::signal, {}, "push pop"},
        // With nothing drawn while the window is too small, the end still pops.
        {"protocol, resized to 50x20, ESC", true, 0ms, WayOut::escWhileTooSmall,
         typed::escInKeyboardProtocol, "push pop"},
        {"protocol, SIGTSTP, SIGCONT, ESC", true, 0ms, WayOut::stopThenEsc,
         typed::escInKeyboardProtocol, "push pop push pop"},
        // The stop left the flags where they were: no second push.
        {"protocol, SIGSTOP, SIGCONT, ESC", true, 0ms, WayOut::stopBySigstopThenEsc,
         typed::escInKeyboardProtocol, "push pop"},
        // Past the cursor query's wait, the flags report comes too late.
        {"protocol answering after 1.5 s, ESC", true, 1500ms, WayOut::esc, typed::esc, ""},
        {"no protocol, ESC", false, 0ms, WayOut::esc, typed::esc, ""},
        {"no protocol, SIGTERM", false, 0ms, WayOut::signal, {}, ""},
        {"no protocol, SIGTSTP, SIGCONT, ESC", false, 0ms, WayOut::stopThenEsc, typed::esc, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Launch launch;
        launch.answersKeyboardFlagsQuery = test.answersFlagsQuery;
        launch.answerDelay = test.answerDelay;
        start(launch);
        ASSERT_TRUE(waitUntilShows("start"));
        // Where the cursor is, before a query that may move it, and again.
        const std::string& written = session().transcript();
        ASSERT_TRUE(written.starts_with(startUpQueries)) << "the queries are not the first bytes";
        const bool pushed = std::string_view(test.changes).starts_with("push");
        EXPECT_EQ(written.substr(startUpQueries.size()).starts_with(keyboardFlagsPush), pushed)
            << "the first frame does not start with the push";

        if (test.way == WayOut::stopThenEsc || test.way == WayOut::stopBySigstopThenEsc) {
            const bool bySigtstp = test.way == WayOut::stopThenEsc;
            ASSERT_EQ(::kill(session().pid(), bySigtstp ? SIGTSTP : SIGSTOP), 0);
            ASSERT_TRUE(session().pumpUntil([&] {
                return session().stopped() && (!bySigtstp || screen().cursor().visible);
            })) << "not stopped, or stopped without its reset";
            const char* changesWhileStopped = !pushed ? "" : bySigtstp ? "push pop" : "push";
            EXPECT_EQ(keyboardFlagsChanges(written), changesWhileStopped) << "while stopped";
            const std::size_t writtenWhileStopped = written.size();
            screen().feed("\x1b[0m\x1b[2J");
            ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
            ASSERT_TRUE(waitUntilShows("start")) << "no repaint after SIGCONT";
            EXPECT_EQ(written.substr(writtenWhileStopped).starts_with(keyboardFlagsPush),
                      pushed && bySigtstp)
                << "the push does not come again ahead of the repaint";
        }

        if (test.way == WayOut::escWhileTooSmall) {
            session().resize(20, 50);
            // Time for the program to take the new size in before the key.
            session().pumpUntil([] { return false; }, 500ms);
        }

        if (test.way == WayOut::signal) {
            ASSERT_EQ(::kill(session().pid(), SIGTERM), 0);
            const std::optional<int> status = session().waitForEnd();
            ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
            EXPECT_TRUE(endedBy(status, SIGTERM)) << "wait status " << *status;
        } else {
            const auto typed = std::chrono::steady_clock::now();
            session().type(test.escKey);
            session().pumpUntil([&] { return session().ended(); });
            const auto took = std::chrono::steady_clock::now() - typed;
            EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
            std::printf("%s: ended %.1f ms after ESC was typed\n", test.name,
                        std::chrono::duration<double, std::milli>(took).count());
        }
        EXPECT_EQ(keyboardFlagsChanges(written), test.changes);
        EXPECT_EQ(session().modes(), session().modesAtStart());
        EXPECT_TRUE(screen().cursor().visible);
    }
}

// While the window is too small for the help screen nothing is drawn, but
// keys still work; once it has grown back, every cell the program drew is
// right again, and no other cell is touched.
TEST_F(RereOnTerminal, ResizeBelowTheMinimumPausesDrawingUntilTheWindowGrowsBack) {
    struct Small {
        int rows;
        int columns;
    };
    for (const Small small : {Small{20, 50}, Small{21, 70}}) {
        SCOPED_TRACE(std::to_string(small.columns) + "x" + std::to_string(small.rows));
        start();
        ASSERT_TRUE(waitUntilShows("start"));
        session().type("c");
        ASSERT_TRUE(waitUntilShows("page_c"));

        session().resize(small.rows, small.columns);
        // Time for the program to take the new size in before the key.
        session().pumpUntil([] { return false; }, 500ms);
        const std::size_t writtenWhileSmall = session().bytesWritten();
        session().type(" ");
        session().pumpUntil([] { return false; }, 500ms);
        EXPECT_EQ(session().bytesWritten(), writtenWhileSmall) << "drew on a too small window";

        session().resize(25, 80);
        const std::vector<Cell> grown = screen().snapshot();
        ASSERT_TRUE(waitUntilShows("start")) << "the space bar's menu is not shown";
        EXPECT_TRUE(showsFixture(screen(), "start", {.cells = Cells::drawn}));
        EXPECT_FALSE(screen().cursor().visible);
        // The terminal kept the bottom rows and moved the rest up; what it
        // shows outside the help screen is its own.
        std::string touched;
        int notBlank = 0;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                if (drawnAtStart(row, column)) continue;
                const Cell& before = grown[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
                if (before.glyph != U' ') ++notBlank;
                if (screen().cell(row, column) == before) continue;
                touched += " " + std::to_string(row) + "," + std::to_string(column);
            }
        }
        EXPECT_EQ(touched, "") << "cells the program never drew were changed";
        EXPECT_GT(notBlank, 500) << "the terminal kept too little to tell a clear";
    }
}

// A resize that keeps the window large enough repaints what the terminal
// may have cut off.
TEST_F(RereOnTerminal, ResizeThatStaysLargeEnoughRepaintsAtOnce) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    // Columns 41 to 59 of the box are cut off by the narrower window.
    session().resize(25, 40);
    session().resize(25, 80);
    ASSERT_TRUE(waitUntilShows("page_c")) << "no repaint after the resize";
    EXPECT_TRUE(showsFixture(screen(), "page_c", {.cells = Cells::drawn}));
}

// Row 24 of the start-up scroll is 80 cells wide; on a narrower or shorter
// window, nothing is sent past its edges, where the terminal would wrap or
// clamp it onto other rows.
TEST_F(RereOnTerminal, NothingIsSentPastTheWindowsEdges) {
    struct Case {
        const char* name;
        Launch launch;
        int rows;  // after a resize, which repaints
        int columns;
    };
    const std::vector<Case> cases = {
        {"60 columns", ofSize(25, 60), 25, 60},
        {"80x25, then 80x22", {}, 22, 80},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        start(test.launch, 25, 1);
        ASSERT_TRUE(waitUntilShows("start"));
        if (test.rows != test.launch.rows || test.columns != test.launch.columns) {
            session().resize(test.rows, test.columns);
            session().pumpUntil([] { return false; }, 500ms);
        }
        EXPECT_TRUE(showsFixture(screen(), "start", {.cells = Cells::drawn}));
        if (test.rows == 25) {
            std::string lastRow;
            for (int column = 1; column <= test.columns; ++column) {
                lastRow += rere::testing::foundGlyph(25, column);
            }
            EXPECT_EQ(screen().text(25, 1, test.columns), lastRow);
        }
    }
}

}  // namespace
}  // namespace e2e
