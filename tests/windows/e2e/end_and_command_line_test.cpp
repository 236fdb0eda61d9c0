// How rere.exe starts and ends: the cursor after ESC, the command line and
// its statuses as on Unix, the console too small, and output that is not a
// console, which gets the terminal backend's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/found_screen.h"
#include "tests/support/plain_text.h"
#include "tests/support/tiny_terminal.h"
#include "tests/windows/e2e/rere_under_wine.h"

namespace rere::windows_e2e {
namespace {

// The cursor shows again where the shell's prompt covers neither the box
// nor the prompt line: under it, or where it started when that lay lower.
TEST_F(RereUnderWine, EscEndsWithStatusZeroAndTheCursorWhereThePromptCoversNothing) {
    struct Case {
        console::Position start;
        const char* shows;
        console::Position exit;
    };
    const Case cases[] = {
        {{3, 10}, "start", {23, 1}},
        {{24, 5}, "start", {24, 5}},
        {{25, 1}, "start_scrolled", {25, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("started on row " + std::to_string(test.start.row));
        start(test.start.row, test.start.column);
        ASSERT_TRUE(waitUntilShows(test.shows));
        pane().sendKeys({"Escape"});
        EXPECT_EQ(pane().waitForEnd(), 0);
        EXPECT_TRUE(waitUntilShows(test.shows));
        EXPECT_EQ(pane().cursor(), (TmuxPane::Cursor{test.exit, true}));
    }
}

// /? is what a Windows user types first.
TEST(RereExeStarting, HelpAndVersionPrintOnStandardOutputAndEndWithStatusZero) {
    for (const char* option : {"--help", "/?"}) {
        SCOPED_TRACE(option);
        const Finished help = runCommand(rereUnderWine({option}));
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(
            withLineFeedsOnly(help.output).starts_with("Usage: rere [--print] [TOPIC [PAGE]]\n"))
            << help.output;
    }
    const Finished version = runCommand(rereUnderWine({"--version"}));
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.starts_with("rere ")) << version.output;
}

TEST(RereExeStarting, BadArgumentIsNamedOnStandardErrorWithStatusTwo) {
    const Finished refused = runCommand(rereUnderWine({"--colour"}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(withLineFeedsOnly(refused.errors),
              "rere: unknown option '--colour'\nTry 'rere --help'.\n");
    EXPECT_EQ(refused.output, "");
}

// A topic on the command line opens the help there, as if its letter had
// been typed at the menu: the keys after it act as they act on that page.
TEST_F(RereUnderWine, TopicOnTheCommandLineOpensTheHelpAtItsPage) {
    startWith({"c"});
    ASSERT_TRUE(waitUntilShows("page_c"));
    pane().sendKeys({"Space"});
    ASSERT_TRUE(waitUntilShows("start"));
    pane().sendKeys({"Escape"});
    EXPECT_EQ(pane().waitForEnd(), 0);

    startWith({"I", "3"});
    ASSERT_TRUE(waitUntilShows("walkthrough_3"));
    pane().sendKeys({"Escape"});
    EXPECT_TRUE(waitUntilShows("start"));
}

// The screen as plain text, lines ended as Windows ends them: UTF-8 to a
// file or pipe, and the console's own characters on a console, whatever its
// code page.
TEST(RereExeStarting, PrintWritesTheScreenAsPlainText) {
    const std::string expected = testing::plainTextOf(testing::loadScreen("walkthrough_2"), true);
    const Finished printed = runCommand(rereUnderWine({"--print", "I", "2"}));
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(withLineFeedsOnly(printed.output), expected);
    EXPECT_EQ(std::count(printed.output.begin(), printed.output.end(), '\r'), console::screenRows);
    EXPECT_EQ(printed.errors, "");

    // A row more than the text, so that its last line end scrolls nothing.
    TmuxPane pane(80, 26, rereUnderWine({"--print", "I", "2"}));
    EXPECT_EQ(pane.waitForEnd(), 0);
    EXPECT_EQ(testing::plainTextOf(paneScreen(pane.capture()), true), expected);
}

TEST(RereExeStarting, TooSmallConsoleIsRefusedInOneLineWithStatusOne) {
    const TemporaryFile errors;
    std::vector<std::string> command = rereUnderWine();
    command.insert(command.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>\"$0\"", errors.path()});
    TmuxPane pane(58, 22, command);
    EXPECT_EQ(pane.waitForEnd(), 1);
    EXPECT_EQ(withLineFeedsOnly(errors.text()),
              "rere: the console window is 58x22; the help screen needs at least 59x22\n");
}

// `rere.exe < keys > screen.txt`: no console at all. What is captured
// replays on a terminal as the screen the keys led to, and ends with the
// cursor shown under the prompt line.
TEST(RereExeStarting, OutputThatIsNotAConsoleGetsTheTerminalBackendsBytes) {
    const TemporaryFile keys;
    keys.write("c");
    const Finished run = runCommand(rereUnderWine(), keys.path());
    EXPECT_EQ(run.status, 0);
    testing::TinyTerminal terminal;
    terminal.feed(run.output);
    const console::CellScreen expected = testing::loadScreen("page_c");
    for (int row = 1; row <= console::screenRows; ++row) {
        for (int column = 1; column <= console::screenColumns; ++column) {
            const console::Cell& cell = expected.at(row, column);
            if (testing::inFoundColors(cell)) continue;
            const testing::TinyTerminal::Cell want{cell.glyph, cell.foreground, cell.background};
            EXPECT_EQ(terminal.at(row, column), want) << "row " << row << ", column " << column;
        }
    }
    EXPECT_EQ(terminal.cursor, (console::Position{23, 1}));
    EXPECT_TRUE(terminal.cursorVisible);
}

// Output that takes nothing (a full disk) is a failure, named, whatever
// frame it cuts short: the last one too.
TEST(RereExeStarting, OutputThatCannotBeWrittenIsNamedInOneLineWithStatusOne) {
    const TemporaryFile keys;
    keys.write("c");
    std::vector<std::string> command = rereUnderWine();
    command.insert(command.begin(), {"/bin/sh", "-c", "exec \"$@\" >/dev/full", "sh"});
    const Finished run = runCommand(command, keys.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(withLineFeedsOnly(run.errors), "rere: cannot write to standard output\n");
}

}  // namespace
}  // namespace rere::windows_e2e
