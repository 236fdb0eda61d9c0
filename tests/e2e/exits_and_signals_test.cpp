// Every way out leaves the terminal as it was found: ESC, the end of the
// input, a hang-up, every ending signal at any moment. Stops are in
// job_control_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/vt/key_decoder.h"
#include "tests/support/key_text.h"

#include "tests/e2e/ending_signals.h"
#include "tests/e2e/rere_on_terminal.h"

namespace e2e {
namespace {

using rere::testing::printable;

TEST_F(RereOnTerminal, EscEndsWithStatusZeroLeavingScreenAndModesAsTheyWere) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    const std::vector<Cell> before = screen().snapshot();

    session().type(typed::esc);
    const std::optional<int> status = session().waitForEnd();
    ASSERT_TRUE(status.has_value()) << "still running after ESC";
    EXPECT_TRUE(exitedWith(status, 0)) << "wait status " << *status;
    EXPECT_EQ(differences(before, screen().snapshot(), 80), "") << "cells changed by the exit";
    EXPECT_EQ(screen().cursor(), (CursorState{.row = 23, .column = 1, .visible = true}));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// The end leaves the cursor where a shell's prompt covers neither the box
// nor the prompt line: where it started if that was under the prompt line,
// else at the start of the row under it; the same on every way out. Only a
// start on the last row of the screen scrolls, not one below row 25 of a
// taller window.
TEST_F(RereOnTerminal, EndLeavesTheCursorUnderThePromptLine) {
    struct Start {
        int row;
        int column;
        CursorState atEnd;
        int windowRows = 25;
    };
    // clang-format off
    const std::vector<Start> starts = {
        // row  column  cursor at the end  window rows
        {10,    40,     {23, 1, true}},
        {22,    30,     {23, 1, true}},
        {23,    30,     {23, 30, true}},
        {24,    80,     {24, 80, true}},
        {25,    7,      {25, 7, true}},
        {28,    5,      {28, 5, true},     30},
    };
    // clang-format on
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
                         ", column " + std::to_string(from.column) + " of " +
                         std::to_string(from.windowRows) + " rows");
            if (way == WayOut::endOfPipedInput) {
                // Nobody can answer where the cursor is: the start position
                // is not known.
                Launch piped = withInput(Input::pipe, "c");
                piped.rows = from.windowRows;
                start(piped, from.row, from.column);
                EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
                EXPECT_TRUE(showsFixture(screen(), "page_c"));
                EXPECT_EQ(screen().cursor(), (CursorState{23, 1, true}));
                continue;
            }
            start(ofSize(from.windowRows, 80), from.row, from.column);
            ASSERT_TRUE(waitUntilShows("start"));
            EXPECT_TRUE(showsFixture(screen(), from.row == 25 ? "start_scrolled" : "start"))
                << "scrolled where it should not, or not where it should";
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
                session().type(typed::esc);
                EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
            }
            EXPECT_EQ(differences(before, screen().snapshot(), 80), "")
                << "cells changed by the end";
            EXPECT_EQ(screen().cursor(), from.atEnd);
        }
    }
}

// Until the first frame is out nothing has been drawn: a signal while rere
// waits for a terminal that never answers its start-up queries puts the
// modes back and leaves the cursor and the screen alone.
TEST_F(RereOnTerminal, SignalBeforeTheFirstFrameLeavesTheCursorAndTheScreenAlone) {
    Launch launch;
    launch.answersQueries = false;
    start(launch);
    const std::vector<Cell> before = screen().snapshot();
    const CursorState cursorBefore = screen().cursor();
    ASSERT_TRUE(session().pumpUntil([&] { return session().transcript() == startUpQueries; }));
    session().pumpUntil([] { return false; }, 200ms);

    ASSERT_EQ(::kill(session().pid(), SIGTERM), 0);
    const std::optional<int> status = session().waitForEnd();
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE(endedBy(status, SIGTERM)) << "wait status " << *status;
    EXPECT_EQ(printable(session().transcript()), printable(startUpQueries));
    EXPECT_EQ(differences(before, screen().snapshot(), 80), "");
    EXPECT_EQ(screen().cursor(), cursorBefore);
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// A window of 22 rows has no row under the prompt line: the end scrolls the
// screen up one line and leaves the cursor on the freed last row, also from
// a signal handler after a resize to that size; a window grown from it gets
// no scroll.
TEST_F(RereOnTerminal, EndInAWindowWithNoRowUnderThePromptLineScrollsOneLine) {
    struct Size {
        int rows;
        int columns;
    };
    struct Case {
        const char* name;
        Size startSize;
        std::optional<Size> resizedTo;
        bool bySignal;
        bool scrolls;
        int startRow = 3;
        int column = 1;  // of the cursor at the end
    };
    const std::vector<Case> cases = {
        {"59x22, ESC", {22, 59}, {}, false, true},
        {"59x22, SIGTERM", {22, 59}, {}, true, true},
        {"80x25 resized to 59x22, SIGTERM", {25, 80}, Size{22, 59}, true, true},
        {"80x25 resized to 59x22, ESC", {25, 80}, Size{22, 59}, false, true},
        // The start position, on row 25, is gone with the rows under row 22.
        {"80x25 from row 25, resized to 59x22, ESC", {25, 80}, Size{22, 59}, false, true, 25, 7},
        {"59x22 resized to 80x25, ESC", {22, 59}, Size{25, 80}, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        start(ofSize(test.startSize.rows, test.startSize.columns), test.startRow, 7);
        ASSERT_TRUE(waitUntilShows("start"));
        if (test.resizedTo) {
            session().resize(test.resizedTo->rows, test.resizedTo->columns);
            // Time for the program to take the new size in.
            session().pumpUntil([] { return false; }, 300ms);
            ASSERT_TRUE(waitUntilShows("start"));
        }
        const int columns = screen().columns();
        const std::string promptLine = screen().text(22, 1, columns);
        if (test.bySignal) {
            ASSERT_EQ(::kill(session().pid(), SIGTERM), 0);
            EXPECT_TRUE(endedBy(session().waitForEnd(), SIGTERM));
        } else {
            session().type(typed::esc);
            EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
        }
        if (test.scrolls) {
            EXPECT_EQ(screen().text(21, 1, columns), promptLine) << "no scroll";
            EXPECT_EQ(screen().text(22, 1, columns), std::string(columns, ' '));
            EXPECT_EQ(screen().cursor(), (CursorState{22, test.column, true}));
        } else {
            EXPECT_EQ(screen().text(22, 1, columns), promptLine) << "scrolled";
            EXPECT_EQ(screen().cursor(), (CursorState{23, 1, true}));
        }
    }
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
            session().type(typed::esc);
            std::this_thread::sleep_for(delay);
            break;
        }
        }
        SCOPED_TRACE(std::string(momentName(moment)) + ", " + when + "; " + replayHint());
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

    // Each signal's moments come from the run's seed and the signal alone,
    // so that one test run again with the seed printed meets the same ones.
    std::seed_seq seeds_{runSeed(), static_cast<unsigned>(GetParam())};
    std::mt19937 random_{seeds_};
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

// The cases above come from asking the kernel; a probe that found nothing
// would leave the suite green with no signal tried.
TEST(EndingSignals, HoldTheSignalsThatEndEveryProcessAndNoneThatStopsOrIsIgnored) {
    const std::vector<int> found = endingSignals();
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGSEGV, SIGUSR1, SIGRTMAX}) {
        EXPECT_NE(std::find(found.begin(), found.end(), signal), found.end()) << signalName(signal);
    }
    for (int signal : {SIGCHLD, SIGWINCH, SIGCONT, SIGTSTP, SIGPIPE, SIGKILL}) {
        EXPECT_EQ(std::find(found.begin(), found.end(), signal), found.end()) << signalName(signal);
    }
}

TEST_F(RereOnTerminal, SignalsTheParentIgnoredStayIgnored) {
    Launch launch;
    launch.ignoredSignals = {SIGHUP, SIGUSR1};
    start(launch);
    ASSERT_TRUE(waitUntilShows("start"));
    ASSERT_EQ(::kill(session().pid(), SIGHUP), 0);
    ASSERT_EQ(::kill(session().pid(), SIGUSR1), 0);
    // The signals are delivered before rere gets to the key.
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c")) << "gone after an ignored signal";
    session().type(typed::esc);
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

// A terminal that went away is a failure, even where its SIGHUP is ignored.
TEST_F(RereOnTerminal, HangUpEndsByItsSignalOrWithStatusOneWhereItIsIgnored) {
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP not ignored");
        Launch launch;
        if (ignored) launch.ignoredSignals = {SIGHUP};
        start(launch);
        ASSERT_TRUE(waitUntilShows("start"));
        session().hangUp();
        const std::optional<int> status = session().waitForEnd(5s);
        ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
        if (ignored) {
            EXPECT_TRUE(exitedWith(status, 1)) << "wait status " << *status;
            EXPECT_EQ(session().errorOutput(), "rere: the terminal hung up\n");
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

}  // namespace
}  // namespace e2e
