// The backend on a real console (wine's, in a tmux pane): key events put
// into the input buffer, cells read back from the window and compared with
// the screen fixtures of every other test.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/vt/terminal_key_source.h"
#include "console/windowed_console.h"
#include "console/windows/console_keys.h"
#include "console/windows/console_screen.h"
#include "console/windows/console_session.h"
#include "console/windows/handle_streams.h"
#include "rere/main.h"
#include "rere/screens/help_box.h"
#include "rere/screens/show_topic.h"
#include "tests/support/screen_fixture.h"
#include "tests/windows/console_pane.h"

namespace console {

// Beside Position, where the test output's printer finds it.
inline void PrintTo(const Position& position, std::ostream* out) {
    *out << "row " << position.row << ", column " << position.column;
}

namespace windows {
namespace {

using rere::testing::ConsolePane;
using rere::testing::keyPress;
using rere::testing::loadScreen;
using rere::testing::sameCells;

constexpr DrawingArea helpArea{.drawn = {59, 22}, .minimumWindow = {59, 22}};

// The backend on the pane's console, put together as runOnConsole does it.
struct Backend {
    explicit Backend(const ConsolePane& pane)
        : session(pane.input(), pane.output()),
          keys(session, pane.input()),
          frames(session, pane.output()),
          console(keys, frames, helpArea) {
        console.startAt(frames.startPosition());
    }

    ConsoleSession session;
    ConsoleKeys keys;
    ConsoleScreen frames;
    WindowedConsole console;
};

// The start screen drawn as the program draws it, and on the console once
// the program waits for a key: the `key` typed, and taken.
void showTheMenu(WindowedConsole& console, ConsolePane& pane, std::string_view key = "x") {
    rere::drawFooterPrompt(console);
    rere::drawHelpBox(console);
    pane.type(key);
    console.waitForInput();
    EXPECT_EQ(console.pollKey(), key);
}

// The help viewer on the pane's console from a found screen with the cursor
// at `start`: keys go into the input buffer before it starts.
class OnTheConsole : public ::testing::Test {
protected:
    void runHelp(Position start, std::string_view letters) {
        pane_.showFoundScreen(start.row, start.column);
        pane_.type(letters);
        pane_.typeEscape();
        Backend backend(pane_);
        rere::runHelp(backend.console);
        EXPECT_EQ(backend.console.endStatus(), std::optional<int>{0});
        backend.session.restore();
    }

    DWORD inputMode() const {
        DWORD mode = 0;
        GetConsoleMode(pane_.input(), &mode);
        return mode;
    }

    void resizeWindow(SHORT columns, SHORT rows) {
        const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1),
                                static_cast<SHORT>(rows - 1)};
        ASSERT_TRUE(SetConsoleWindowInfo(pane_.output(), TRUE, &window));
        INPUT_RECORD event{};
        event.EventType = WINDOW_BUFFER_SIZE_EVENT;
        event.Event.WindowBufferSizeEvent.dwSize = {columns, rows};
        DWORD written = 0;
        WriteConsoleInputW(pane_.input(), &event, 1, &written);
    }

    ConsolePane pane_;
};

struct ScreenRun {
    const char* fixture;
    const char* letters;  // typed before ESC
    Position start;
    Position exit;
};

void PrintTo(const ScreenRun& run, std::ostream* out) { *out << run.fixture; }

// The screens that ESC leaves standing, and where the cursor ends: under
// the prompt line, or where it started when that lay lower.
// clang-format off
const ScreenRun screenRuns[] = {
    // fixture          letters  start     exit
    {"start",           "",      {3, 10},  {23, 1}},
    {"start",           "",      {24, 5},  {24, 5}},
    {"start_scrolled",  "",      {25, 1},  {25, 1}},
    {"page_a",          "a",     {3, 10},  {23, 1}},
    {"page_b",          "b",     {3, 10},  {23, 1}},
    {"page_c",          "c",     {3, 10},  {23, 1}},
    {"page_d",          "d",     {3, 10},  {23, 1}},
    {"page_e",          "e",     {3, 10},  {23, 1}},
    {"page_f",          "f",     {3, 10},  {23, 1}},
    {"page_g",          "g",     {3, 10},  {23, 1}},
    {"page_h",          "h",     {3, 10},  {23, 1}},
    {"page_j",          "j",     {3, 10},  {23, 1}},
    {"credits",         "k",     {3, 10},  {23, 1}},
    {"walkthrough_4",   "i   ",  {3, 10},  {23, 1}},
};
// clang-format on

class ScreenOnTheConsole : public OnTheConsole, public ::testing::WithParamInterface<ScreenRun> {};

TEST_P(ScreenOnTheConsole, MatchesTheFixtureAndEndsWithTheConsoleAsFound) {
    const ScreenRun& run = GetParam();
    const DWORD modeBefore = inputMode();
    runHelp(run.start, run.letters);
    EXPECT_TRUE(sameCells(loadScreen(run.fixture), pane_.readScreen()));
    EXPECT_EQ(pane_.cursor(), run.exit);
    EXPECT_TRUE(pane_.cursorVisible());
    EXPECT_EQ(inputMode(), modeBefore);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenOnTheConsole, ::testing::ValuesIn(screenRuns),
                         [](const ::testing::TestParamInfo<ScreenRun>& info) {
                             return std::string(info.param.fixture) + "_from_row_" +
                                    std::to_string(info.param.start.row);
                         });

TEST_F(OnTheConsole, CtrlCIsKeyThreeAsAKeyEventAndAsAControlEvent) {
    pane_.showFoundScreen(3, 10);
    ConsoleSession session(pane_.input(), pane_.output());
    ConsoleKeys keys(session, pane_.input());

    // wine's way: the control event alone, even with processed input off.
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    ASSERT_EQ(WaitForSingleObject(session.ctrlCEvent(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(keys.wait(), Wake::input);
    EXPECT_EQ(keys.takeKey(), "\x03");
    EXPECT_EQ(keys.takeKey(), "");

    // Windows' way: a key event. Once one has come, a control event that
    // may come with it makes no second key.
    pane_.type(keyPress('C', L'\x03', LEFT_CTRL_PRESSED));
    keys.wait();
    EXPECT_EQ(keys.takeKey(), "\x03");
    ASSERT_TRUE(ConsoleSession::onControlEvent(CTRL_C_EVENT));
    keys.wait();
    pane_.type("x");
    keys.wait();
    EXPECT_EQ(keys.takeKey(), "x");

    // Ctrl+Break is taken, and gives no key.
    EXPECT_TRUE(ConsoleSession::onControlEvent(CTRL_BREAK_EVENT));
    EXPECT_EQ(WaitForSingleObject(session.ctrlCEvent(), 0), WAIT_TIMEOUT);
}

// A resize reaches the program only as an event, and wine sends none of
// its own: the test makes the window smaller and says so.
TEST_F(OnTheConsole, ResizeBelowTheMinimumPausesDrawingAndGrowingBackRepaints) {
    pane_.showFoundScreen(3, 10);
    Backend backend(pane_);
    WindowedConsole& console = backend.console;
    showTheMenu(console, pane_);
    const CellScreen menu = pane_.readScreen();
    EXPECT_TRUE(sameCells(loadScreen("start"), menu));

    resizeWindow(58, 25);
    console.waitForInput();
    rere::showTopic(console, 'C');
    pane_.type("x");
    console.waitForInput();
    EXPECT_TRUE(sameCells(menu, pane_.readScreen())) << "drawn while too small";

    resizeWindow(80, 25);
    console.waitForInput();
    EXPECT_TRUE(sameCells(loadScreen("page_c"), pane_.readScreen()));
    console.endProcess(0);
}

// The events that close the console window or end the user's session end
// the process from the handler: the handler puts the console back first.
TEST_F(OnTheConsole, CloseLogoffAndShutdownPutTheConsoleBackBeforeTheProcessEnds) {
    for (const DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
        SCOPED_TRACE("event " + std::to_string(event));
        pane_.showFoundScreen(3, 10);
        const DWORD modeBefore = inputMode();
        Backend backend(pane_);
        showTheMenu(backend.console, pane_);
        ASSERT_NE(inputMode(), modeBefore);
        ASSERT_FALSE(pane_.cursorVisible());

        EXPECT_FALSE(ConsoleSession::onControlEvent(event)) << "the system must end the process";
        EXPECT_EQ(inputMode(), modeBefore);
        EXPECT_TRUE(pane_.cursorVisible());
        EXPECT_EQ(pane_.cursor(), (Position{23, 1}));
    }
}

// With keys from a pipe, the console's Ctrl+C and Ctrl+Break are no keys of
// rere's: they end it, as SIGINT does on Unix when input is no terminal.
TEST_F(OnTheConsole, CtrlCAndCtrlBreakEndRereWhenItsKeysComeFromAPipe) {
    for (const DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
        SCOPED_TRACE("event " + std::to_string(event));
        pane_.showFoundScreen(3, 10);
        HANDLE keysOut = nullptr;
        HANDLE keysIn = nullptr;
        ASSERT_TRUE(CreatePipe(&keysOut, &keysIn, nullptr, 0));
        {
            ConsoleSession session(nullptr, pane_.output());
            HandleInput bytes(keysOut);
            vt::TerminalKeySource keys(bytes, vt::TerminalFamily::xterm);
            ConsoleScreen frames(session, pane_.output());
            WindowedConsole console(keys, frames, helpArea);
            console.startAt(frames.startPosition());
            rere::drawFooterPrompt(console);
            rere::drawHelpBox(console);
            DWORD written = 0;
            WriteFile(keysIn, "x", 1, &written, nullptr);
            console.waitForInput();
            EXPECT_EQ(console.pollKey(), "x") << "a key from the pipe";
            ASSERT_FALSE(pane_.cursorVisible());

            EXPECT_FALSE(ConsoleSession::onControlEvent(event))
                << "the system must end the process";
            EXPECT_TRUE(pane_.cursorVisible());
            EXPECT_EQ(pane_.cursor(), (Position{23, 1}));
            CloseHandle(keysIn);
        }
        CloseHandle(keysOut);
    }
}

// The start of the program on the pane's console, then an exception that
// nothing catches.
void throwPastTheProgram() {
    ConsolePane pane;
    Backend backend(pane);
    showTheMenu(backend.console, pane);
    throw std::runtime_error("nothing catches this");
}

// Lets no exception out, as main() lets none reach its caller: one that
// comes ends the process through std::terminate.
void callLettingNothingOut(void (*body)()) noexcept { body(); }

TEST_F(OnTheConsole, UncaughtExceptionPutsTheConsoleBack) {
    pane_.showFoundScreen(3, 10);
    const DWORD modeBefore = inputMode();
    EXPECT_DEATH(callLettingNothingOut(throwPastTheProgram), "nothing catches this");
    EXPECT_EQ(inputMode(), modeBefore);
    EXPECT_TRUE(pane_.cursorVisible());
    EXPECT_EQ(pane_.cursor(), (Position{23, 1}));
}

}  // namespace
}  // namespace windows
}  // namespace console
