// runOnConsole as the process entry runs it, in a child process: how the
// run ends, whatever the program does, with input from /dev/null.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/text_console.h"

namespace console {
namespace {

struct ChildRun {
    int status = -1;
    std::string output;  // empty when it went to /dev/full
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

ChildRun runInChild(void (*program)(TextConsole&), bool outputOnAFullDisk) {
    int output[2];
    int errors[2];
    EXPECT_EQ(::pipe(output), 0);
    EXPECT_EQ(::pipe(errors), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(input, STDIN_FILENO);
        ::dup2(outputOnAFullDisk ? full : output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        ::setenv("TERM", "xterm", 1);
        ::_exit(runOnConsole(program, {.needed = {.columns = 59, .rows = 22}}));
    }
    ::close(output[1]);
    ::close(errors[1]);
    ChildRun run;
    run.output = readAll(output[0]);
    run.errors = readAll(errors[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void drawAndReturn(TextConsole& console) {
    console.locate(5, 7, false);
    console.printText("x", false);
}

void endAtOnce(TextConsole& console) { console.endProcess(0); }

TEST(RunOnConsole, ProgramThatReturnsWithoutEndingIsEndedThere) {
    const ChildRun run = runInChild(drawAndReturn, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find('x'), std::string::npos) << "what was drawn never went out";
    EXPECT_TRUE(run.output.ends_with("\x1b[?25h")) << "no end: the cursor stays hidden";
    EXPECT_EQ(run.errors, "");
}

TEST(RunOnConsole, EndThatCannotBeWrittenIsAFailure) {
    const ChildRun run = runInChild(endAtOnce, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rere: cannot write to standard output: No space left on device\n");
}

}  // namespace
}  // namespace console
