// runOnConsole as the process entry runs it, in a child process: how the
// run ends, whatever the program does, with input from /dev/null.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/text_console.h"

namespace console {
namespace {

struct ChildRun {
    int status = -1;     // the exit status; -1 when it ended by a signal
    int signal = 0;      // the signal that ended it, if one did
    std::string output;  // empty when it went to /dev/full or a pipe nobody reads
    std::string errors;
};

std::string readAll(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

// Where the child's standard output goes.
enum class Output { pipe, fullDisk, pipeWithNoReader };

struct Child {
    Output output = Output::pipe;
    // SIGPIPE ignored from the start, as a parent can leave it.
    bool pipeSignalIgnored = false;
};

ChildRun runInChild(void (*program)(TextConsole&), Child how = {}) {
    int output[2];
    int errors[2];
    EXPECT_EQ(::pipe(output), 0);
    EXPECT_EQ(::pipe(errors), 0);
    // Closed before the child starts, so that no write of it finds a reader.
    const bool readerGone = how.output == Output::pipeWithNoReader;
    if (readerGone) ::close(output[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(input, STDIN_FILENO);
        ::dup2(how.output == Output::fullDisk ? full : output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        if (!readerGone) ::close(output[0]);
        ::signal(SIGPIPE, how.pipeSignalIgnored ? SIG_IGN : SIG_DFL);
        ::setenv("TERM", "xterm", 1);
        ::_exit(runOnConsole(program, {.needed = {.columns = 59, .rows = 22}}));
    }
    ::close(output[1]);
    ::close(errors[1]);
    ChildRun run;
    if (!readerGone) run.output = readAll(output[0]);
    run.errors = readAll(errors[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

void drawAndReturn(TextConsole& console) {
    console.locate(5, 7, false);
    console.printText("x", false);
}

void endAtOnce(TextConsole& console) { console.endProcess(0); }

TEST(RunOnConsole, ProgramThatReturnsWithoutEndingIsEndedThere) {
    const ChildRun run = runInChild(drawAndReturn);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find('x'), std::string::npos) << "what was drawn never went out";
    EXPECT_TRUE(run.output.ends_with("\x1b[?25h")) << "no end: the cursor stays hidden";
    EXPECT_EQ(run.errors, "");
}

TEST(RunOnConsole, EndThatCannotBeWrittenIsAFailure) {
    const ChildRun run = runInChild(endAtOnce, {.output = Output::fullDisk});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rere: cannot write to standard output: No space left on device\n");
}

// As `printf c | rere | head -c 10`: the reader is gone before the first
// frame. rere ends as a filter does that never set SIGPIPE aside, quietly
// by that signal; where its parent ignores SIGPIPE, the write fails as any
// other.
TEST(RunOnConsole, OutputWhoseReaderIsGoneEndsAsABrokenPipeDoes) {
    const ChildRun run = runInChild(drawAndReturn, {.output = Output::pipeWithNoReader});
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.errors, "");
    const ChildRun ignoring =
        runInChild(drawAndReturn, {.output = Output::pipeWithNoReader, .pipeSignalIgnored = true});
    EXPECT_EQ(ignoring.status, 1);
    EXPECT_EQ(ignoring.errors, "rere: cannot write to standard output: Broken pipe\n");
}

}  // namespace
}  // namespace console
