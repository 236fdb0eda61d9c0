// The start of the process: the command line, the standard descriptors and
// what the environment says about the terminal, all decided before the
// terminal is touched.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/rere_on_terminal.h"

namespace e2e {
namespace {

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
    std::optional<int> runToEnd(const Launch& launch, int cursorRow = 3, int cursorColumn = 10) {
        start(launch, cursorRow, cursorColumn);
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
        EXPECT_EQ(screen().text(1, 1, 36), "Usage: rere [--print] [TOPIC [PAGE]]");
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
        session().type(typed::f7);
        ASSERT_TRUE(waitUntilShows("page_a"));
        session().type(typed::esc);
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
        EXPECT_TRUE(exitedWith(runToEnd(launch), 1));
        const std::string message = session().errorOutput();
        EXPECT_TRUE(oneLine(message)) << message;
        EXPECT_NE(message.find(test.named), std::string::npos) << message;
        expectTerminalUntouched();
    }
}

// Standard input that cannot be read or output that cannot be written: one
// line that says why, status 1, and the terminal as it was found.
TEST_F(RereStarting, UnusableStandardInputOrOutputIsNamedInOneLineWithStatusOne) {
    struct Case {
        const char* shell;
        Launch::Redirection redirection;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"<.", {0, ".", O_RDONLY | O_DIRECTORY}, "rere: standard input is a directory\n"},
        {"0>/dev/null",
         {0, "/dev/null", O_WRONLY},
         "rere: standard input is not open for reading\n"},
        {"1</dev/null",
         {1, "/dev/null", O_RDONLY},
         "rere: standard output is not open for writing\n"},
        {">/dev/full",
         {1, "/dev/full", O_WRONLY},
         "rere: cannot write to standard output: No space left on device\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shell);
        Launch launch;
        launch.redirections = {test.redirection};
        EXPECT_TRUE(exitedWith(runToEnd(launch), 1));
        EXPECT_EQ(session().errorOutput(), test.message);
        expectTerminalUntouched();
    }
}

// What the terminal needs set up cannot be: one line that says why, status
// 1, and the terminal untouched, as for TERM=dumb.
TEST_F(RereStarting, SetUpThatFailsIsNamedInOneLineWithStatusOne) {
    Launch noDescriptorsLeft;
    noDescriptorsLeft.openFileLimit = 4;
    // Room for the wake-up pipe, none for what comes after it.
    Launch noDescriptorsLeftAfterThePipe;
    noDescriptorsLeftAfterThePipe.openFileLimit = 5;
    Launch modesRefused;
    modesRefused.modeChangesFail = true;
    struct Case {
        const char* name;
        Launch launch;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no descriptors for the wake-up pipe", noDescriptorsLeft,
         "rere: cannot make the pipe that tells of resizes and stops: Too many open files\n"},
        {"no descriptors for the output's copies", noDescriptorsLeftAfterThePipe,
         "rere: cannot open the descriptors that keep output off the terminal while stopped: "
         "Too many open files\n"},
        {"the terminal refuses new modes", modesRefused,
         "rere: cannot set the terminal's modes: Input/output error\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(exitedWith(runToEnd(test.launch), 1));
        EXPECT_EQ(session().errorOutput(), test.message);
        expectTerminalUntouched();
    }
}

// In the background of an orphaned process group a stop would last for
// ever: no shell is left to continue it.
TEST_F(RereStarting, OrphanedBackgroundJobIsRefusedInOneLineWithStatusOne) {
    Launch launch;
    launch.job = Job::orphanedInBackground;
    EXPECT_TRUE(exitedWith(runToEnd(launch), 1));
    EXPECT_EQ(session().errorOutput(),
              "rere: started in the background of an orphaned process group, which no shell can "
              "bring to the foreground\n");
    expectTerminalUntouched();
}

TEST_F(RereStarting, ClosedStandardErrorAloneStillRuns) {
    Launch launch;
    launch.closedDescriptors = {2};
    start(launch);
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

}  // namespace
}  // namespace e2e
