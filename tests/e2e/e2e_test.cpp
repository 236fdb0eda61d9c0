// The rere binary on a pseudo-terminal, seen through a terminal emulator:
// what a user's screen shows, what the keys do, and how the terminal is left
// on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/tty/default_signal_actions.h"
#include "console/vt/key_decoder.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/shows_fixture.h"
#include "tests/e2e/vterm_screen.h"
#include "tests/support/found_screen.h"
#include "tests/support/screen_fixture.h"

namespace e2e {

// Readable failure messages for the harness's records.
void PrintTo(const TerminalModes& modes, std::ostream* out) {
    *out << std::hex << "{iflag " << modes.input << ", oflag " << modes.output << ", cflag "
         << modes.control << ", lflag " << modes.local << std::dec << ", VMIN "
         << int(modes.characters[VMIN]) << ", VTIME " << int(modes.characters[VTIME]) << "}";
}

void PrintTo(const CursorState& cursor, std::ostream* out) {
    *out << "{row " << cursor.row << ", column " << cursor.column
         << (cursor.visible ? ", visible}" : ", hidden}");
}

namespace {

// Whether the start screen draws the cell rather than leave it as found.
bool drawnAtStart(int row, int column) {
    static const console::CellScreen start = rere::testing::loadScreen("start");
    return !rere::testing::inFoundColors(start.at(row, column));
}

std::string differences(const std::vector<Cell>& before, const std::vector<Cell>& after,
                        int columns) {
    std::string found;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        found += " " + std::to_string(i / columns + 1) + "," + std::to_string(i % columns + 1);
        if (found.size() > 60) break;
    }
    return found;
}

bool exitedWith(std::optional<int> status, int code) {
    return status && *status >= 0 && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

bool endedBy(std::optional<int> status, int signal) {
    return status && *status >= 0 && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

bool oneLine(const std::string& text) {
    return text.ends_with("\n") && text.find('\n') == text.size() - 1;
}

Launch withInput(Input input, std::string pipedInput = {}) {
    Launch launch;
    launch.input = input;
    launch.pipedInput = std::move(pipedInput);
    return launch;
}

Launch ofSize(int rows, int columns) {
    Launch launch;
    launch.rows = rows;
    launch.columns = columns;
    return launch;
}

constexpr std::string_view escapeKey = "\x1b";
constexpr std::string_view pageUpKey = "\x1b[5~";
constexpr std::string_view f7Key = "\x1b[18~";
constexpr std::string_view upKey = "\x1b[A";
constexpr std::string_view ctrlCKey = "\x03";

class RereOnTerminal : public ::testing::Test {
protected:
    // Prefills a screen of the launch's size, puts its cursor at `cursorRow`,
    // `cursorColumn` and starts rere on it.
    void start(Launch launch = {}, int cursorRow = 3, int cursorColumn = 10) {
        session_.reset();
        screen_ = std::make_unique<VtermScreen>(launch.rows, launch.columns);
        prefillFoundScreen(*screen_, cursorRow, cursorColumn);
        session_ = std::make_unique<PtySession>(*screen_, RERE_BINARY, std::move(launch));
    }

    // Until the cells the program draws show as in the fixture.
    bool waitUntilShows(std::string_view fixture) {
        return session_->pumpUntil(
            [&] { return bool(showsFixture(*screen_, fixture, {.cells = Cells::drawn})); }, 5s);
    }

    bool waitUntilTitle(std::string_view title) {
        const int last = 22 + static_cast<int>(title.size());
        return session_->pumpUntil([&] { return screen_->text(8, 23, last) == title; });
    }

    // Types keys that each redraw the box, without reading what rere
    // writes, until rere stops taking the keys: its write waits for the
    // terminal.
    bool blockOutput() {
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        for (int key = 0; std::chrono::steady_clock::now() < giveUp; ++key) {
            session_->type(key % 2 == 0 ? "c" : " ");
            std::this_thread::sleep_for(1ms);
            const int waiting = session_->unreadInput();
            if (waiting == 0) continue;
            std::this_thread::sleep_for(200ms);
            if (session_->unreadInput() >= waiting) return true;
        }
        return false;
    }

    VtermScreen& screen() { return *screen_; }
    PtySession& session() { return *session_; }

private:
    std::unique_ptr<VtermScreen> screen_;
    std::unique_ptr<PtySession> session_;
};

TEST_F(RereOnTerminal, StartScreenDrawsPromptBoxAndMenuOverWhatWasThere) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
    EXPECT_FALSE(screen().cursor().visible);
    EXPECT_NE(session().modes(), session().modesAtStart()) << "the terminal is not in raw mode";
}

TEST_F(RereOnTerminal, CursorOnLastRowScrollsRowsAboveItUpOneLine) {
    start({}, 25, 1);
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start_scrolled", {.lastRow = 23}));
    EXPECT_TRUE(showsFixture(screen(), "start_scrolled", {.firstRow = 25}));
    // The new row 24 may be blank in the terminal's own colours.
    for (int column = 1; column <= 80; ++column) {
        const Cell blank = screen().cell(24, column);
        SCOPED_TRACE("row 24, column " + std::to_string(column));
        EXPECT_EQ(blank.glyph, U' ');
        EXPECT_TRUE(blank.foreground == 7 || blank.foreground == defaultColor);
        EXPECT_TRUE(blank.background == 0 || blank.background == defaultColor);
    }
}

// Over a slow link the answer to the start-up cursor query comes late; keys
// typed before it are kept.
TEST_F(RereOnTerminal, LateAnswerToTheCursorQueryStillScrollsOffTheLastRow) {
    Launch launch;
    launch.answerDelay = 400ms;
    start(std::move(launch), 25, 1);
    // Typed once the terminal no longer echoes, while the query waits.
    ASSERT_TRUE(session().pumpUntil([&] { return session().modes() != session().modesAtStart(); }));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    EXPECT_TRUE(showsFixture(screen(), "page_c", {.cells = Cells::drawn}));
    EXPECT_TRUE(showsFixture(screen(), "start_scrolled", {.cells = Cells::found}));
}

TEST_F(RereOnTerminal, TerminalThatNeverAnswersTheCursorQueryGetsNoScroll) {
    Launch launch;
    launch.answersQueries = false;
    start(std::move(launch), 25, 1);
    // Typed once the terminal no longer echoes, while the query waits.
    ASSERT_TRUE(session().pumpUntil([&] { return session().modes() != session().modesAtStart(); }));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    EXPECT_TRUE(showsFixture(screen(), "page_c"));

    // Where the cursor started is not known: it ends under the prompt line.
    session().type(escapeKey);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(screen().cursor(), (CursorState{23, 1, true}));
}

TEST_F(RereOnTerminal, LetterShowsItsPageAndCtrlCBringsBackTheMenu) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    EXPECT_TRUE(showsFixture(screen(), "page_c"));

    // Ctrl+C is a key like any other: it redraws the menu and ends nothing.
    session().type(ctrlCKey);
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
    EXPECT_FALSE(session().ended());
}

TEST_F(RereOnTerminal, WalkthroughStartsOnPgUpAndEscOnItsFirstPageGoesBackToTheMenu) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));

    session().type(pageUpKey);
    ASSERT_TRUE(waitUntilTitle("TOPIC = HELP ON DOS..1"));
    // As over the menu, the label over a freshly drawn border with no trace
    // of "SPACEBAR=MENU", but for the 35-cell title: page C's yellow "2"
    // stays in column 58.
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_1", {.lastRow = 7}));
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_1", {.firstRow = 9}));
    EXPECT_EQ(screen().text(8, 57, 58), " 2");
    EXPECT_EQ(screen().foregrounds(8, 57, 58), "ee");

    session().type(escapeKey);
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
    EXPECT_FALSE(session().ended());
}

TEST_F(RereOnTerminal, WalkthroughTurnsPagesOnAnyKeyAndEscOnItsLastPageEnds) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    // A topic letter is just the next page here, and so is a cursor key.
    const std::vector<std::pair<std::string_view, const char*>> pages = {
        {"I", "walkthrough_1"},
        {"a", "walkthrough_2"},
        {upKey, "walkthrough_3"},
        {" ", "walkthrough_4"},
    };
    for (const auto& [key, page] : pages) {
        SCOPED_TRACE(page);
        session().type(key);
        ASSERT_TRUE(waitUntilShows(page));
        EXPECT_TRUE(showsFixture(screen(), page));
    }

    // Page 4 belongs to the main loop, where ESC ends the program.
    session().type(escapeKey);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_4"));
}

TEST_F(RereOnTerminal, F7ShowsPageA) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type(f7Key);
    ASSERT_TRUE(waitUntilShows("page_a"));
    EXPECT_TRUE(showsFixture(screen(), "page_a"));
}

TEST_F(RereOnTerminal, TrueColorTerminalShowsTheSamePcColours) {
    Launch launch;
    launch.environment.push_back("COLORTERM=truecolor");
    start(std::move(launch));
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
}

// A locale whose character set is not UTF-8 gets ASCII stand-ins for the
// glyphs it lacks, in the same cells and colours.
TEST_F(RereOnTerminal, NonUnicodeLocaleDrawsTheBoxInAsciiStandIns) {
    Launch launch;
    launch.environment = {"TERM=xterm", "LANG=C", "LC_ALL=C", "PATH=/usr/bin:/bin"};
    start(std::move(launch));
    ASSERT_TRUE(session().pumpUntil([&] {
        return screen().text(19, 21, 59) == "#  CHOOSE A LETTER FOR HELP ON TOPIC  #";
    })) << "no menu in ASCII";
    EXPECT_TRUE(showsFixture(screen(), "start", {.glyphs = Glyphs::asciiStandIns}));
}

TEST_F(RereOnTerminal, EscEndsWithStatusZeroLeavingScreenAndModesAsTheyWere) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    const std::vector<Cell> before = screen().snapshot();

    session().type(escapeKey);
    const std::optional<int> status = session().waitForEnd();
    ASSERT_TRUE(status.has_value()) << "still running after ESC";
    EXPECT_TRUE(exitedWith(status, 0)) << "wait status " << *status;
    EXPECT_EQ(differences(before, screen().snapshot(), 80), "") << "cells changed by the exit";
    EXPECT_EQ(screen().cursor(), (CursorState{.row = 23, .column = 1, .visible = true}));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// The end leaves the cursor where a shell's prompt covers neither the box
// nor the prompt line: where it started if that was under the prompt line,
// else at the start of the row under it; the same on every way out.
TEST_F(RereOnTerminal, EndLeavesTheCursorUnderThePromptLine) {
    struct Start {
        int row;
        int column;
        CursorState atEnd;
    };
    const std::vector<Start> starts = {
        {10, 40, {23, 1, true}},
        {23, 30, {23, 30, true}},
        {24, 80, {24, 80, true}},
        {25, 7, {25, 7, true}},
    };
    enum class WayOut { escOnMenu, escOnPage, signal, endOfPipedInput };
    const std::vector<std::pair<WayOut, const char*>> waysOut = {
        {WayOut::escOnMenu, "ESC on the menu"},
        {WayOut::escOnPage, "ESC on a page"},
        {WayOut::signal, "SIGTERM"},
        {WayOut::endOfPipedInput, "end of piped input"},
    };
    for (const Start& from : starts) {
        for (const auto& [way, name] : waysOut) {
            SCOPED_TRACE(std::string(name) + " after a start at row " + std::to_string(from.row) +
                         ", column " + std::to_string(from.column));
            if (way == WayOut::endOfPipedInput) {
                // Nobody can answer where the cursor is: the start position
                // is not known.
                start(withInput(Input::pipe, "c"), from.row, from.column);
                EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
                EXPECT_TRUE(showsFixture(screen(), "page_c"));
                EXPECT_EQ(screen().cursor(), (CursorState{23, 1, true}));
                continue;
            }
            start({}, from.row, from.column);
            ASSERT_TRUE(waitUntilShows("start"));
            if (way == WayOut::escOnPage) {
                session().type("c");
                ASSERT_TRUE(waitUntilShows("page_c"));
            }
            const std::vector<Cell> before = screen().snapshot();
            if (way == WayOut::signal) {
                ASSERT_EQ(::kill(session().pid(), SIGTERM), 0);
                const std::optional<int> status = session().waitForEnd();
                EXPECT_TRUE(endedBy(status, SIGTERM));
            } else {
                session().type(escapeKey);
                EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
            }
            EXPECT_EQ(differences(before, screen().snapshot(), 80), "")
                << "cells changed by the end";
            EXPECT_EQ(screen().cursor(), from.atEnd);
        }
    }
}

// Every signal whose default action ends the process and that a program
// can catch. SIGPIPE is not among them, as rere ignores it; nor are the
// real-time signals the C library keeps for itself, which no program can
// catch.
std::vector<int> endingSignals() {
    std::vector<int> found;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!console::tty::endsTheProcessByDefault(signal) || signal == SIGKILL ||
            signal == SIGPIPE) {
            continue;
        }
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0) found.push_back(signal);
    }
    return found;
}

std::string signalName(int signal) {
    if (signal >= SIGRTMIN && signal <= SIGRTMAX)
        return "RTMIN_" + std::to_string(signal - SIGRTMIN);
    return ::sigabbrev_np(signal);
}

// Where in rere's life a signal comes.
enum class Moment { atRest, startUp, midBurst, duringExit };

std::string_view momentName(Moment moment) {
    switch (moment) {
    case Moment::atRest:
        return "at rest";
    case Moment::startUp:
        return "during the start";
    case Moment::midBurst:
        return "during a burst of keys";
    case Moment::duringExit:
        return "during the exit";
    }
    return "";
}

// Whatever the moment, the terminal goes back as found, then the process
// dies by the signal it got, as it would have without rere's handlers. A
// signal during the exit may also come too late and find it already gone.
class RereEndedBySignal : public RereOnTerminal, public ::testing::WithParamInterface<int> {
protected:
    void sendAt(Moment moment) {
        const int signal = GetParam();
        std::string when;
        start();
        switch (moment) {
        case Moment::atRest:
            ASSERT_TRUE(waitUntilShows("start"));
            break;
        case Moment::startUp: {
            // The session and the first frame come within the first
            // few milliseconds.
            const std::chrono::milliseconds delay{pick(0, 15)};
            when = std::to_string(delay.count()) + " ms after the start";
            session().pumpUntil([] { return false; }, delay);
            break;
        }
        case Moment::midBurst: {
            ASSERT_TRUE(waitUntilShows("start"));
            const int keys = pick(1, 16);
            when = "after " + std::to_string(keys) + " keys";
            for (int key = 0; key < keys; ++key) {
                session().type(key % 2 == 0 ? "c" : " ");
                std::this_thread::sleep_for(300us);
            }
            break;
        }
        case Moment::duringExit: {
            ASSERT_TRUE(waitUntilShows("start"));
            // Around the moment the lone ESC is decided and rere ends.
            const std::chrono::microseconds delay = console::vt::KeyDecoder::escapeTimeout +
                                                    std::chrono::microseconds{pick(-3000, 3000)};
            when = std::to_string(delay.count()) + " us after ESC";
            session().type(escapeKey);
            std::this_thread::sleep_for(delay);
            break;
        }
        }
        SCOPED_TRACE(std::string(momentName(moment)) + ", " + when);
        if (::kill(session().pid(), signal) != 0) {
            ASSERT_TRUE(errno == ESRCH && moment == Moment::duringExit) << ::strerror(errno);
        }
        const std::optional<int> status = session().waitForEnd();
        ASSERT_TRUE(status.has_value()) << "still running after " << ::strsignal(signal);
        const bool endedBySignal = endedBy(status, signal);
        const bool endedBefore = moment == Moment::duringExit && exitedWith(status, 0);
        EXPECT_TRUE(endedBySignal || endedBefore) << "wait status " << *status;
        EXPECT_EQ(session().modes(), session().modesAtStart());
        EXPECT_TRUE(screen().cursor().visible);
        if (moment == Moment::atRest) {
            EXPECT_TRUE(showsFixture(screen(), "start"));
        }
    }

private:
    int pick(int least, int most) { return std::uniform_int_distribution{least, most}(random_); }

    std::mt19937 random_{std::random_device{}()};
};

TEST_P(RereEndedBySignal, RestoresTheTerminalAndEndsByThatSignal) {
    for (Moment moment : {Moment::atRest, Moment::startUp, Moment::midBurst, Moment::duringExit}) {
        sendAt(moment);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, RereEndedBySignal, ::testing::ValuesIn(endingSignals()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return signalName(info.param);
                         });

TEST_F(RereOnTerminal, SignalsTheParentIgnoredStayIgnored) {
    Launch launch;
    launch.ignoredSignals = {SIGHUP, SIGUSR1};
    start(std::move(launch));
    ASSERT_TRUE(waitUntilShows("start"));
    ASSERT_EQ(::kill(session().pid(), SIGHUP), 0);
    ASSERT_EQ(::kill(session().pid(), SIGUSR1), 0);
    // The signals are delivered before rere gets to the key.
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c")) << "gone after an ignored signal";
    session().type(escapeKey);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// A terminal that has stopped reading (a stopped emulator, flow control)
// leaves rere waiting in a write; a signal still ends it at once.
TEST_F(RereOnTerminal, SignalEndsRereWhileTheTerminalDoesNotRead) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalName(signal));
        start();
        ASSERT_TRUE(waitUntilShows("start"));
        ASSERT_TRUE(blockOutput()) << "rere kept reading keys";
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(session().pid(), signal), 0);
        const std::optional<int> status = session().waitForEndWithoutReading();
        const auto took = std::chrono::steady_clock::now() - sent;
        ASSERT_TRUE(status.has_value()) << "still running while the terminal does not read";
        std::printf("%s ended rere %.1f ms after it was sent\n", signalName(signal).c_str(),
                    std::chrono::duration<double, std::milli>(took).count());
        EXPECT_TRUE(endedBy(status, signal)) << "wait status " << *status;
        EXPECT_EQ(session().modes(), session().modesAtStart());
        // What the terminal finds once it reads again ends with the reset.
        session().waitForEnd();
        EXPECT_TRUE(screen().cursor().visible);
    }
}

TEST_F(RereOnTerminal, StopRestoresTheTerminalAndContinueRepaintsEveryDrawnCell) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    ASSERT_EQ(::kill(session().pid(), SIGTSTP), 0);
    ASSERT_TRUE(session().pumpUntil([&] { return session().stopped(); }))
        << "SIGTSTP did not stop it";
    EXPECT_TRUE(session().pumpUntil([&] {
        return session().modes() == session().modesAtStart() && screen().cursor().visible;
    })) << "the terminal is not back to its modes and a visible cursor while stopped";

    // Whatever ran meanwhile wiped the screen.
    screen().feed("\x1b[0m\x1b[2J");
    ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
    ASSERT_TRUE(waitUntilShows("start")) << "no repaint after SIGCONT";
    EXPECT_TRUE(session().pumpUntil([&] { return session().modes() != session().modesAtStart(); }))
        << "raw mode not taken again";
    EXPECT_TRUE(showsFixture(screen(), "start", {.cells = Cells::drawn}));
    EXPECT_FALSE(screen().cursor().visible);
    EXPECT_EQ(screen().text(1, 1, 20), std::string(20, ' ')) << "painted more than it drew";

    session().type(escapeKey);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// Continued by `bg`, the program leaves the terminal to the shell: modes,
// screen and keyboard as the stop left them, until `fg` continues it in the
// foreground.
TEST_F(RereOnTerminal, ContinueInTheBackgroundLeavesTheTerminalToTheShell) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    ASSERT_EQ(::kill(session().pid(), SIGTSTP), 0);
    ASSERT_TRUE(session().pumpUntil([&] { return session().stopped(); }))
        << "SIGTSTP did not stop it";
    session().moveToBackground();
    ASSERT_TRUE(session().pumpUntil([&] { return !session().inForeground(); }));
    const std::size_t writtenWhileStopped = session().bytesWritten();

    ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
    ASSERT_TRUE(session().pumpUntil([&] { return !session().stopped(); })) << "not continued";
    session().pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(session().modes(), session().modesAtStart()) << "raw mode taken in the background";
    EXPECT_EQ(session().bytesWritten(), writtenWhileStopped) << "painted in the background";

    session().moveToForeground();
    ASSERT_TRUE(session().pumpUntil([&] { return session().inForeground(); }));
    screen().feed("\x1b[0m\x1b[2J");
    ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
    ASSERT_TRUE(waitUntilShows("start")) << "no repaint after the continue in the foreground";
    EXPECT_TRUE(session().pumpUntil([&] { return session().modes() != session().modesAtStart(); }))
        << "raw mode not taken again";
    session().type(escapeKey);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// A terminal that has the keyboard protocol gets "disambiguate escape
// codes" pushed with the first frame, so that its ESC key, CSI 27 u, ends
// at once; every way out pops it, and a stop pops it and pushes it again.
// Any other terminal is never sent either.
constexpr std::string_view keyboardFlagsPush = "\x1b[>1u";
constexpr std::string_view keyboardFlagsPop = "\x1b[<u";
constexpr std::string_view protocolEscapeKey = "\x1b[27u";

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
    enum class WayOut { esc, signal, stopThenEsc, stopBySigstopThenEsc };
    struct Case {
        const char* name;
        bool answersFlagsQuery;
        std::chrono::milliseconds answerDelay;
        WayOut way;
        std::string_view escKey;  // what the terminal sends for ESC
        const char* changes;      // the pushes and pops written
    };
    const std::vector<Case> cases = {
        {"protocol, ESC", true, 0ms, WayOut::esc, protocolEscapeKey, "push pop"},
        {"protocol, SIGTERM", true, 0ms, WayOut::signal, {}, "push pop"},
        {"protocol, SIGTSTP, SIGCONT, ESC", true, 0ms, WayOut::stopThenEsc, protocolEscapeKey,
         "push pop push pop"},
        // The stop left the flags where they were: no second push.
        {"protocol, SIGSTOP, SIGCONT, ESC", true, 0ms, WayOut::stopBySigstopThenEsc,
         protocolEscapeKey, "push pop"},
        // Past the cursor query's wait, the flags report comes too late.
        {"protocol answering after 1.5 s, ESC", true, 1500ms, WayOut::esc, escapeKey, ""},
        {"no protocol, ESC", false, 0ms, WayOut::esc, escapeKey, ""},
        {"no protocol, SIGTERM", false, 0ms, WayOut::signal, {}, ""},
        {"no protocol, SIGTSTP, SIGCONT, ESC", false, 0ms, WayOut::stopThenEsc, escapeKey, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Launch launch;
        launch.answersKeyboardFlagsQuery = test.answersFlagsQuery;
        launch.answerDelay = test.answerDelay;
        start(std::move(launch));
        ASSERT_TRUE(waitUntilShows("start"));
        const std::string_view queries = "\x1b[?u\x1b[6n";
        const std::string& written = session().transcript();
        ASSERT_TRUE(written.starts_with(queries)) << "the queries are not the first bytes";
        const bool pushed = std::string_view(test.changes).starts_with("push");
        EXPECT_EQ(written.substr(queries.size()).starts_with(keyboardFlagsPush), pushed)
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

// A terminal that went away is a failure, even where its SIGHUP is ignored.
TEST_F(RereOnTerminal, HangUpEndsByItsSignalOrWithStatusOneWhereItIsIgnored) {
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP not ignored");
        Launch launch;
        if (ignored) launch.ignoredSignals = {SIGHUP};
        start(std::move(launch));
        ASSERT_TRUE(waitUntilShows("start"));
        session().hangUp();
        const std::optional<int> status = session().waitForEnd(5s);
        ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
        if (ignored) {
            EXPECT_TRUE(exitedWith(status, 1)) << "wait status " << *status;
        } else {
            EXPECT_TRUE(endedBy(status, SIGHUP)) << "wait status " << *status;
        }
    }
}

TEST_F(RereOnTerminal, InputThatIsNotATerminalEndsWithStatusZeroAtItsEnd) {
    start(withInput(Input::devNull));
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_TRUE(showsFixture(screen(), "start"));
    EXPECT_TRUE(screen().cursor().visible);
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

TEST_F(RereOnTerminal, KeysFromAPipeAreDecodedLikeTypedOnes) {
    struct Case {
        std::string keys;
        const char* shows;
    };
    const std::vector<Case> cases = {
        {"c", "page_c"},
        {std::string(f7Key), "page_a"},
        {std::string(pageUpKey) + std::string(upKey), "walkthrough_2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shows);
        start(withInput(Input::pipe, test.keys));
        EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
        EXPECT_TRUE(showsFixture(screen(), test.shows));
    }
}

TEST_F(RereOnTerminal, TooSmallTerminalGetsOneLineOnStderrAndStatusOne) {
    start(ofSize(20, 50));
    const std::vector<Cell> before = screen().snapshot();
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 1));
    const std::string message = session().errorOutput();
    EXPECT_TRUE(oneLine(message)) << "not one line: " << message;
    EXPECT_NE(message.find("50x20"), std::string::npos) << message;
    EXPECT_TRUE(std::regex_search(message, std::regex("50x20.*[0-9]+x[0-9]+"))) << message;
    EXPECT_EQ(session().bytesWritten(), 0u);
    EXPECT_EQ(differences(before, screen().snapshot(), 50), "");
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// ---------------------------------------------------------------------------
// The start of the process: the command line, the standard descriptors and
// what the environment says about the terminal, all decided before the
// terminal is touched.

Launch withArguments(std::vector<std::string> arguments) {
    Launch launch;
    launch.arguments = std::move(arguments);
    return launch;
}

Launch withEnvironment(std::vector<std::string> environment) {
    Launch launch;
    launch.environment = std::move(environment);
    return launch;
}

class RereStarting : public RereOnTerminal {
protected:
    // Runs rere to its end, which must come by itself, before any key.
    std::optional<int> runToEnd(Launch launch, int cursorRow = 3, int cursorColumn = 10) {
        start(std::move(launch), cursorRow, cursorColumn);
        before_ = screen().snapshot();
        return session().waitForEnd();
    }

    // Nothing was written to the terminal and its modes are as they were.
    void expectTerminalUntouched() {
        EXPECT_EQ(session().bytesWritten(), 0u);
        EXPECT_EQ(differences(before_, screen().snapshot(), 80), "");
        EXPECT_EQ(session().modes(), session().modesAtStart());
    }

private:
    std::vector<Cell> before_;
};

TEST_F(RereStarting, HelpAndVersionPrintOnStandardOutputAndEndWithStatusZero) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(exitedWith(runToEnd(withArguments({option}), 1, 1), 0));
        EXPECT_EQ(screen().text(1, 1, 32), "Usage: rere [--help | --version]");
        EXPECT_EQ(session().errorOutput(), "");
        EXPECT_EQ(session().modes(), session().modesAtStart());
    }
    EXPECT_TRUE(exitedWith(runToEnd(withArguments({"--version"}), 1, 1), 0));
    EXPECT_EQ(screen().text(1, 1, 8), "rere " RERE_VERSION);
    EXPECT_EQ(screen().cursor().row, 2);
    EXPECT_EQ(session().errorOutput(), "");
}

TEST_F(RereStarting, BadArgumentIsNamedOnStandardErrorWithStatusTwo) {
    for (const std::string argument : {"--bogus", "menu"}) {
        SCOPED_TRACE(argument);
        EXPECT_TRUE(exitedWith(runToEnd(withArguments({argument})), 2));
        const std::string message = session().errorOutput();
        EXPECT_NE(message.find("'" + argument + "'\n"), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with("\nTry 'rere --help'.\n")) << message;
        expectTerminalUntouched();
    }
}

TEST_F(RereStarting, DumbTerminalIsRefusedInOneLineWithStatusOne) {
    const Launch dumb = withEnvironment({"TERM=dumb", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"});
    EXPECT_TRUE(exitedWith(runToEnd(dumb), 1));
    EXPECT_EQ(session().errorOutput(), "rere: this terminal (TERM=dumb) cannot place the cursor\n");
    expectTerminalUntouched();
}

TEST_F(RereStarting, UnsetOrEmptyTermIsTakenForXterm) {
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{"LANG=C.UTF-8", "PATH=/usr/bin:/bin"},
          std::vector<std::string>{"TERM=", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"}}) {
        SCOPED_TRACE(environment.front());
        start(withEnvironment(environment));
        ASSERT_TRUE(waitUntilShows("start"));
        session().type(f7Key);
        ASSERT_TRUE(waitUntilShows("page_a"));
        session().type(escapeKey);
        EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    }
}

// A locale named over ssh from another machine need not be installed here;
// its name still tells what the terminal speaks.
TEST_F(RereStarting, UninstalledUtf8LocaleStillGetsUtf8Glyphs) {
    start(withEnvironment({"TERM=xterm", "LANG=xx_YY.UTF-8", "PATH=/usr/bin:/bin"}));
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
}

TEST_F(RereStarting, ClosedStandardInputOrOutputIsRefusedInOneLineWithStatusOne) {
    struct Case {
        int fd;
        const char* named;
    };
    for (const Case test : {Case{0, "standard input"}, Case{1, "standard output"}}) {
        SCOPED_TRACE(test.named);
        Launch launch;
        launch.closedDescriptors = {test.fd};
        EXPECT_TRUE(exitedWith(runToEnd(std::move(launch)), 1));
        const std::string message = session().errorOutput();
        EXPECT_TRUE(oneLine(message)) << message;
        EXPECT_NE(message.find(test.named), std::string::npos) << message;
        expectTerminalUntouched();
    }
}

TEST_F(RereStarting, ClosedStandardErrorAloneStillRuns) {
    Launch launch;
    launch.closedDescriptors = {2};
    start(std::move(launch));
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    session().type(escapeKey);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

}  // namespace
}  // namespace e2e
