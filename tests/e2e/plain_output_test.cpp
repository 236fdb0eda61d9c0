// Output that is no terminal: the screen as plain text (--print), and a
// standard output whose reader has gone, as at the end of `| head`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/rere_on_terminal.h"
#include "tests/support/plain_text.h"
#include "tests/support/screen_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A directory of the test's own, removed with it.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string name = (fs::temp_directory_path() / "rere-e2e-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "cannot make " << name;
        path_ = name;
    }
    ~TemporaryDirectory() { fs::remove_all(path_); }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string plainTextOf(std::string_view fixture, Glyphs glyphs) {
    return rere::testing::plainTextOf(rere::testing::loadScreen(fixture),
                                      glyphs == Glyphs::unicode);
}

class RerePrinting : public RereOnTerminal {
protected:
    // `rere --print ARGUMENTS` started on the terminal with standard output
    // in a file; its status, and what it wrote there.
    std::pair<std::optional<int>, std::string> print(std::vector<std::string> arguments,
                                                     Launch launch = {}) {
        const fs::path output = directory_ / "output";
        const std::ofstream created(output);
        arguments.insert(arguments.begin(), "--print");
        launch.arguments = std::move(arguments);
        launch.redirections.push_back({1, output.string(), O_WRONLY | O_TRUNC});
        start(launch);
        before_ = screen().snapshot();
        // A run that waited for a key would not end here.
        const std::optional<int> status = session().waitForEnd();
        return {status, readFile(output)};
    }

    // Nothing was written to the terminal or set on it.
    void expectTerminalUntouched() {
        EXPECT_EQ(session().bytesWritten(), 0u);
        EXPECT_EQ(differences(before_, screen().snapshot(), 80), "");
        EXPECT_EQ(session().modes(), session().modesAtStart());
    }

private:
    TemporaryDirectory directory_;
    std::vector<Cell> before_;
};

TEST_F(RerePrinting, EveryScreenAsTheTopicAndPageLeadThereInPlainText) {
    struct Case {
        std::vector<std::string> arguments;
        const char* fixture;
    };
    const std::vector<Case> cases = {
        {{}, "start"},
        {{"a"}, "page_a"},
        {{"B"}, "page_b"},
        {{"c"}, "page_c"},
        {{"d"}, "page_d"},
        {{"e"}, "page_e"},
        {{"f"}, "page_f"},
        {{"g"}, "page_g"},
        {{"h"}, "page_h"},
        {{"I"}, "walkthrough_1"},
        {{"I", "2"}, "walkthrough_2"},
        {{"i", "3"}, "walkthrough_3"},
        {{"I", "4"}, "walkthrough_4"},
        {{"j"}, "page_j"},
        {{"K"}, "credits"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fixture);
        const auto [status, output] = print(test.arguments);
        EXPECT_TRUE(exitedWith(status, 0));
        EXPECT_EQ(output, plainTextOf(test.fixture, Glyphs::unicode));
        EXPECT_EQ(session().errorOutput(), "");
        expectTerminalUntouched();
    }
}

TEST_F(RerePrinting, LocaleWithoutUtf8GetsTheAsciiStandIns) {
    Launch launch;
    launch.environment = {"TERM=xterm", "LC_ALL=C", "PATH=/usr/bin:/bin"};
    const auto [status, output] = print({"c"}, launch);
    EXPECT_TRUE(exitedWith(status, 0));
    EXPECT_EQ(output, plainTextOf("page_c", Glyphs::asciiStandIns));
}

// Neither a terminal that can place the cursor nor standard input is
// needed; standard output that takes nothing is a failure, named.
TEST_F(RerePrinting, NeedsNoTerminalButAnOutputThatTakesTheText) {
    Launch noTerminal;
    noTerminal.environment = {"TERM=dumb", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    noTerminal.closedDescriptors = {0};
    const auto [status, output] = print({"I", "2"}, noTerminal);
    EXPECT_TRUE(exitedWith(status, 0));
    EXPECT_EQ(output, plainTextOf("walkthrough_2", Glyphs::unicode));

    Launch fullDisk;
    fullDisk.arguments = {"--print"};
    fullDisk.redirections = {{1, "/dev/full", O_WRONLY}};
    start(fullDisk);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 1));
    EXPECT_EQ(session().errorOutput(),
              "rere: cannot write to standard output: No space left on device\n");
}

// rere with standard output to a pipe that nobody reads any more, from the
// first byte on: its status and what it said on standard error.
struct EndedRun {
    int status = 0;
    std::string errors;
};

EndedRun runIntoAPipeWithNoReader(const std::vector<std::string>& arguments) {
    int output[2];
    int errors[2];
    EXPECT_EQ(::pipe(output), 0);
    EXPECT_EQ(::pipe(errors), 0);
    ::close(output[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[0]);
        const int input = ::open("/dev/null", O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        std::vector<char*> argv{const_cast<char*>(RERE_BINARY)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(RERE_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(errors[1]);
    EndedRun run;
    char buffer[256];
    ssize_t count;
    while ((count = ::read(errors[0], buffer, sizeof buffer)) > 0) {
        run.errors.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(errors[0]);
    EXPECT_EQ(::waitpid(child, &run.status, 0), child);
    return run;
}

// As `rere --help | head -c 1` or `rere --print c | head -c 10`: the reader
// went away, and rere ends as a Unix filter does, quietly by SIGPIPE.
TEST(RereIntoAPipe, WhoseReaderWentAwayEndsQuietlyBySigpipe) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--print", "c"}}) {
        SCOPED_TRACE(arguments.front());
        const EndedRun run = runIntoAPipeWithNoReader(arguments);
        EXPECT_TRUE(endedBy(run.status, SIGPIPE)) << "wait status " << run.status;
        EXPECT_EQ(run.errors, "");
    }
}

// As `rere | head -c 10` typed at a shell: rere takes the terminal its keys
// come from, and a frame that finds the reader gone ends it by SIGPIPE,
// quietly, with the terminal's modes put back first.
TEST_F(RereOnTerminal, OutputWhoseReaderWentAwayPutsTheTerminalBackBeforeSigpipe) {
    TemporaryDirectory directory;
    const fs::path fifo = directory / "output";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Launch launch;
    launch.redirections = {{1, fifo.string(), O_WRONLY}};
    start(launch);
    // Opened after the start, so that no process of the session holds a
    // reader; rere's open waits for this one.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    pollfd firstFrame{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&firstFrame, 1, 5000), 1) << "no frame";
    EXPECT_NE(session().modes(), session().modesAtStart()) << "the terminal is not in raw mode";
    ::close(reader);

    session().type("c");
    EXPECT_TRUE(endedBy(session().waitForEnd(), SIGPIPE));
    EXPECT_EQ(session().errorOutput(), "");
    EXPECT_EQ(session().modes(), session().modesAtStart());
}

}  // namespace
}  // namespace e2e
