// Job control: a stop at any moment of the run, by any of the stop signals,
// and what a job-control shell does next. While the shell holds the
// terminal, rere writes nothing to it and sets no mode; `fg` gives it back
// and rere paints at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/key_text.h"

#include "tests/e2e/rere_on_terminal.h"

namespace e2e {
namespace {

using rere::testing::printable;

// What the shell shows once it has the terminal back, and a command typed
// at its prompt.
constexpr std::string_view shellScreen = "\x1b[H\x1b[2J$ ";
constexpr std::string_view typedCommand = "ls\r";

// How many keyboard protocol pushes among `bytes` no pop has taken off.
int keyboardFlagsLeftPushed(std::string_view bytes) {
    int pushed = 0;
    for (std::size_t at = 0; (at = bytes.find("\x1b[", at)) != std::string_view::npos; ++at) {
        if (bytes.substr(at).starts_with(keyboardFlagsPush)) ++pushed;
        if (bytes.substr(at).starts_with(keyboardFlagsPop)) --pushed;
    }
    return pushed;
}

// What a job-control shell does once its job has stopped: it takes the
// terminal, and its line editor sets the modes it reads keys in. False if
// the foreground did not move.
bool shellTakesTheTerminal(PtySession& session) {
    session.moveToBackground();
    if (!session.pumpUntil([&] { return !session.inForeground(); })) return false;
    session.setLineEditorModes();
    return true;
}

// And on `fg`: the command line read, it gives the terminal back and
// continues the job.
bool shellContinuesTheJobInTheForeground(PtySession& session) {
    session.endLineEditing();
    session.moveToForeground();
    if (!session.pumpUntil([&] { return session.inForeground(); })) return false;
    return ::kill(session.pid(), SIGCONT) == 0;
}

// SIGTSTP, and SIGTTIN or SIGTTOU sent from outside, put the terminal back
// (modes, keyboard flags, a visible cursor) before the stop, which comes by
// that same signal, so that the shell names it; SIGCONT takes the terminal
// again and paints every drawn cell.
TEST_F(RereOnTerminal, StopRestoresTheTerminalAndContinueRepaintsEveryDrawnCell) {
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(signalName(stop));
        Launch launch;
        launch.answersKeyboardFlagsQuery = true;
        start(launch);
        ASSERT_TRUE(waitUntilShows("start"));
        ASSERT_EQ(::kill(session().pid(), stop), 0);
        ASSERT_TRUE(session().pumpUntil([&] { return session().stopped(); })) << "did not stop";
        EXPECT_EQ(session().lastStopSignal(), stop);
        EXPECT_TRUE(session().pumpUntil([&] {
            return session().modes() == session().modesAtStart() && screen().cursor().visible;
        })) << "the terminal is not back to its modes and a visible cursor while stopped";
        EXPECT_EQ(keyboardFlagsLeftPushed(session().transcript()), 0) << "keyboard flags left";

        // Whatever ran meanwhile wiped the screen.
        screen().feed("\x1b[0m\x1b[2J");
        ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
        ASSERT_TRUE(waitUntilShows("start")) << "no repaint after SIGCONT";
        EXPECT_TRUE(session().pumpUntil([&] {
            return session().modes() != session().modesAtStart();
        })) << "raw mode not taken again";
        EXPECT_EQ(keyboardFlagsLeftPushed(session().transcript()), 1) << "keyboard flags not back";
        EXPECT_TRUE(showsFixture(screen(), "start", {.cells = Cells::drawn}));
        EXPECT_FALSE(screen().cursor().visible);
        EXPECT_EQ(screen().text(1, 1, 20), std::string(20, ' ')) << "painted more than it drew";

        session().type(typed::esc);
        EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
        EXPECT_EQ(session().modes(), session().modesAtStart());
    }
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
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// After `bg` a command typed at the prompt makes the input readable: rere
// reads it from the background and stops there (SIGTTIN), inside its read.
// On `fg` the paint comes at once, not with the next key.
TEST_F(RereOnTerminal, StopInsideAReadInTheBackgroundPaintsAtOnceOnFg) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    ASSERT_EQ(::kill(session().pid(), SIGTSTP), 0);
    ASSERT_TRUE(session().pumpUntil([&] { return session().stopped(); })) << "did not stop";
    ASSERT_TRUE(shellTakesTheTerminal(session()));
    session().shellPrints(shellScreen);
    ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
    session().type(typedCommand);
    ASSERT_TRUE(session().pumpUntil([&] { return session().stops() == 2; }))
        << "did not stop again in the background";
    EXPECT_EQ(session().lastStopSignal(), SIGTTIN);
    // All of it, Enter made a line feed by the shell's modes.
    EXPECT_EQ(session().shellReads(), "ls\n");

    ASSERT_TRUE(shellContinuesTheJobInTheForeground(session()));
    EXPECT_TRUE(waitUntilShows("start")) << "not painted on fg";
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// Once a stop has handed the terminal to the shell, an ending signal writes
// nothing and sets no mode: the shell's modes, screen and keyboard flags
// stay their own.
TEST_F(RereOnTerminal, SignalAfterTheTerminalWasHandedBackTouchesNothing) {
    struct Case {
        const char* name;
        int stop;
        bool continuedInTheBackground;
    };
    const std::vector<Case> cases = {
        {"SIGTSTP, kill", SIGTSTP, false},
        {"SIGTSTP, bg, kill", SIGTSTP, true},
        {"SIGSTOP, kill", SIGSTOP, false},
        {"SIGSTOP, bg, kill", SIGSTOP, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Launch launch;
        launch.answersKeyboardFlagsQuery = true;
        start(launch);
        ASSERT_TRUE(waitUntilShows("start"));
        ASSERT_EQ(::kill(session().pid(), test.stop), 0);
        ASSERT_TRUE(session().pumpUntil([&] {
            return session().stopped() && (test.stop != SIGTSTP || screen().cursor().visible);
        })) << "not stopped, or stopped without its reset";
        ASSERT_TRUE(shellTakesTheTerminal(session()));
        const TerminalModes shellModes = session().modes();
        if (test.continuedInTheBackground) {
            ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
            ASSERT_TRUE(session().pumpUntil([&] { return !session().stopped(); }));
        }
        const std::size_t writtenBefore = session().bytesWritten();

        killAsAShellDoes(SIGTERM);
        const std::optional<int> status = session().waitForEnd();
        ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
        EXPECT_TRUE(endedBy(status, SIGTERM)) << "wait status " << *status;
        EXPECT_EQ(session().bytesWritten(), writtenBefore) << "wrote to the shell's terminal";
        EXPECT_EQ(session().modes(), shellModes) << "set modes over the shell's";
    }
}

// A stop that comes while rere waits in a write, the terminal not reading,
// cuts that frame short: continued by `bg`, rere does not send the rest
// from the background, and on `fg` it paints the whole screen.
TEST_F(RereOnTerminal, FrameCutShortByAStopIsNotFinishedFromTheBackground) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    ASSERT_TRUE(blockOutput()) << "rere kept reading keys";
    ASSERT_EQ(::kill(session().pid(), SIGTSTP), 0);
    ASSERT_TRUE(session().waitForStopWithoutReading()) << "did not stop";
    ASSERT_TRUE(shellTakesTheTerminal(session()));
    const std::size_t shellsFrom = session().shellPrints(shellScreen);

    ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
    // Reading the keys typed meanwhile from the background stops it again.
    ASSERT_TRUE(session().pumpUntil([&] { return session().stops() == 2; }))
        << "not stopped again in the background";
    EXPECT_EQ(printable(session().transcript().substr(shellsFrom)), "")
        << "written while the shell held the terminal";
    session().shellReads();

    ASSERT_TRUE(shellContinuesTheJobInTheForeground(session()));
    EXPECT_TRUE(session().pumpUntil([&] {
        return showsFixture(screen(), "start", {.cells = Cells::drawn}) ||
               showsFixture(screen(), "page_c", {.cells = Cells::drawn});
    })) << "not painted on fg";
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// Started in the background (`rere &`), rere touches nothing and stops, as
// job control expects, again when continued there (`bg`); continued in the
// foreground (`fg`), it takes the terminal, asks where the cursor is (on the
// last row here, so the rows above it scroll) and paints.
TEST_F(RereOnTerminal, StartedInTheBackgroundStopsUntouchedUntilContinuedInTheForeground) {
    Launch launch;
    launch.job = Job::background;
    start(launch, 25, 1);
    ASSERT_TRUE(session().pumpUntil([&] { return session().stopped(); })) << "did not stop";
    ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
    ASSERT_TRUE(session().pumpUntil([&] { return session().stops() == 2; }))
        << "did not stop again in the background";
    EXPECT_EQ(session().bytesWritten(), 0u) << "wrote from the background";
    EXPECT_EQ(session().modes(), session().modesAtStart()) << "set modes from the background";
    EXPECT_EQ(session().errorOutput(), "");

    session().moveToForeground();
    ASSERT_TRUE(session().pumpUntil([&] { return session().inForeground(); }));
    ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
    ASSERT_TRUE(waitUntilShows("start")) << "no first frame in the foreground";
    EXPECT_TRUE(showsFixture(screen(), "start_scrolled", {.lastRow = 23}));
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

// What a job-control shell does with the stopped job.
enum class Then { fg, bgThenFg, kill, bgThenKill };

std::string thenName(Then then) {
    switch (then) {
    case Then::fg:
        return "fg";
    case Then::bgThenFg:
        return "bg_fg";
    case Then::kill:
        return "kill";
    case Then::bgThenKill:
        return "bg_kill";
    }
    return "";
}

void PrintTo(Then then, std::ostream* out) { *out << thenName(then); }

// Where in the run the stop comes.
enum class StopMoment {
    // At random in the first 5 ms: the session, the start-up queries, the
    // wait for their answers and the first frame all come then.
    startUp,
    // As the queries arrive, at a terminal that takes 40 ms to answer them.
    awaitingAnswers,
    // After the first frame, waiting for a key.
    atRest,
    // While keys come one by one, each with a frame of its own.
    midBurst,
};

std::string_view stopMomentName(StopMoment moment) {
    switch (moment) {
    case StopMoment::startUp:
        return "during the start";
    case StopMoment::awaitingAnswers:
        return "while the terminal owes its answers";
    case StopMoment::atRest:
        return "at rest";
    case StopMoment::midBurst:
        return "during a burst of keys";
    }
    return "";
}

// The stops a job can get: SIGTSTP, SIGTTIN and SIGTTOU sent from outside,
// which rere catches, and SIGSTOP, which no program can catch: it leaves
// the terminal as rere had it while stopped (raw, keyboard flags pushed),
// and answers the terminal still owed rere then go to whoever reads next.
// Whatever the stop and its moment, once the shell holds the terminal rere
// writes nothing to it and sets no mode, and on `fg` it paints at once.
class RereUnderJobControl : public RereOnTerminal,
                            public ::testing::WithParamInterface<std::tuple<int, Then>> {
protected:
    void stopAt(StopMoment moment) {
        const auto [stop, then] = GetParam();
        const bool caught = stop != SIGSTOP;
        Launch launch;
        launch.answersKeyboardFlagsQuery = true;
        if (moment == StopMoment::awaitingAnswers) launch.answerDelay = 40ms;
        start(launch);
        ASSERT_TRUE(session().waitForExec()) << "not started";
        std::string when;
        switch (moment) {
        case StopMoment::startUp: {
            const std::chrono::microseconds delay{pick(0, 5000)};
            when = std::to_string(delay.count()) + " us after the start, ";
            // The answers pass while the harness pumps, which it does in
            // whole milliseconds.
            const auto pumped = std::chrono::floor<std::chrono::milliseconds>(delay);
            session().pumpUntil([] { return false; }, pumped);
            std::this_thread::sleep_for(delay - pumped);
            break;
        }
        case StopMoment::awaitingAnswers:
            ASSERT_TRUE(session().pumpUntil([&] {
                return session().transcript().starts_with(startUpQueries);
            })) << "no start-up queries";
            break;
        case StopMoment::atRest:
            ASSERT_TRUE(waitUntilShows("start"));
            break;
        case StopMoment::midBurst: {
            ASSERT_TRUE(waitUntilShows("start"));
            const int keys = pick(1, 16);
            when = "after " + std::to_string(keys) + " keys, ";
            for (int key = 0; key < keys; ++key) {
                session().type(key % 2 == 0 ? "c" : " ");
                std::this_thread::sleep_for(300us);
            }
            break;
        }
        }
        SCOPED_TRACE(std::string(stopMomentName(moment)) + ", " + when + replayHint());

        ASSERT_EQ(::kill(session().pid(), stop), 0);
        ASSERT_TRUE(session().pumpUntil([&] { return session().stopped(); })) << "did not stop";
        const TerminalModes modesAfterStop = session().modes();
        ASSERT_TRUE(shellTakesTheTerminal(session()));
        const TerminalModes shellModes = session().modes();
        const std::size_t shellsFrom = session().shellPrints(shellScreen);
        if (caught) {
            EXPECT_EQ(modesAfterStop, session().modesAtStart()) << "modes not put back";
            EXPECT_EQ(keyboardFlagsLeftPushed(session().transcript()), 0) << "keyboard flags left";
            EXPECT_TRUE(screen().cursor().visible) << "cursor left hidden";
        }
        const auto expectShellsTerminalUntouched = [&] {
            EXPECT_EQ(printable(session().transcript().substr(shellsFrom)), "")
                << "written while the shell held the terminal";
            EXPECT_EQ(session().modes(), shellModes) << "modes set while the shell held them";
        };

        if (then == Then::bgThenFg || then == Then::bgThenKill) {
            const int stopsBefore = session().stops();
            ASSERT_EQ(::kill(session().pid(), SIGCONT), 0);
            ASSERT_TRUE(session().pumpUntil([&] {
                return !session().stopped() || session().stops() > stopsBefore;
            })) << "not continued";
            if (then == Then::bgThenFg) {
                // The input is readable now: rere reads it from the
                // background, and job control stops it again (unless it
                // stopped already on its way to set the terminal up).
                session().type(typedCommand);
                ASSERT_TRUE(session().pumpUntil([&] {
                    return session().stopped() && session().stops() > stopsBefore;
                })) << "not stopped again in the background";
            }
        }
        // Time for anything still on its way, from rere or from the
        // terminal, to arrive.
        session().pumpUntil([] { return false; }, 50ms);
        expectShellsTerminalUntouched();
        const std::string shellInput = session().shellReads();
        if (caught) {
            EXPECT_TRUE(shellInput.find('\x1b') == std::string::npos)
                << "terminal answers in the shell's input: " << printable(shellInput);
        }

        if (then == Then::kill || then == Then::bgThenKill) {
            killAsAShellDoes(SIGTERM);
            const std::optional<int> status = session().waitForEnd();
            ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
            EXPECT_TRUE(endedBy(status, SIGTERM)) << "wait status " << *status;
            expectShellsTerminalUntouched();
            return;
        }

        ASSERT_TRUE(shellContinuesTheJobInTheForeground(session()));
        // No key is typed: the paint comes by itself.
        EXPECT_TRUE(session().pumpUntil(
            [&] {
                return showsFixture(screen(), "start", {.cells = Cells::drawn}) ||
                       showsFixture(screen(), "page_c", {.cells = Cells::drawn});
            },
            5s))
            << "not painted on fg";
        session().type(typed::esc);
        EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
        EXPECT_EQ(session().modes(), session().modesAtStart());
        EXPECT_TRUE(screen().cursor().visible);
        // A frame written after SIGSTOP and `bg` goes nowhere, and with it
        // the push it may have carried; the end pops all the same, once too
        // often rather than leave the flags to the shell.
        const int flagsLeft = keyboardFlagsLeftPushed(session().transcript());
        if (caught) {
            EXPECT_EQ(flagsLeft, 0) << "keyboard flags left";
        } else {
            EXPECT_LE(flagsLeft, 0) << "keyboard flags left";
        }
    }

private:
    int pick(int least, int most) { return std::uniform_int_distribution{least, most}(random_); }

    // Each case's moments come from the run's seed and the case alone, so
    // that one case run again with the seed printed meets the same ones.
    std::seed_seq seeds_{runSeed(), static_cast<unsigned>(std::get<0>(GetParam())),
                         static_cast<unsigned>(std::get<1>(GetParam()))};
    std::mt19937 random_{seeds_};
};

TEST_P(RereUnderJobControl, LeavesTheShellItsTerminalAndPaintsOnFg) {
    for (const StopMoment moment : {StopMoment::startUp, StopMoment::awaitingAnswers,
                                    StopMoment::atRest, StopMoment::midBurst}) {
        stopAt(moment);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStop, RereUnderJobControl,
                         ::testing::Combine(::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP),
                                            ::testing::Values(Then::fg, Then::bgThenFg, Then::kill,
                                                              Then::bgThenKill)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Then>>& info) {
                             return signalName(std::get<0>(info.param)) + "_" +
                                    thenName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace e2e
