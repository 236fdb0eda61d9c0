// A program started without standard input or output (a parent that gave
// it none) is refused in one line, as a closed descriptor is on Unix. wine
// cannot start a program so, so the handles are taken away here.
#include <gtest/gtest.h>

#include <string>

#include "console/text_console.h"
#include "console/windows/windows_api.h"

namespace console::windows {
namespace {

struct Case {
    HANDLE input;
    HANDLE output;
    const char* says;
};

bool programRan = false;

void notToBeRun(TextConsole&) { programRan = true; }

TEST(StandardHandles, MissingInputOrOutputIsOneLineOnStandardErrorAndStatusOne) {
    const RunOptions options{.name = "rere",
                             .drawing = "the drawing",
                             .area = {.drawn = {59, 22}, .minimumWindow = {59, 22}}};
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const Case cases[] = {
        {nullptr, output, "rere: standard input is closed\n"},
        {input, INVALID_HANDLE_VALUE, "rere: standard output is closed\n"},
        {INVALID_HANDLE_VALUE, nullptr, "rere: standard input and output are closed\n"},
    };
    for (const Case& test : cases) {
        SetStdHandle(STD_INPUT_HANDLE, test.input);
        SetStdHandle(STD_OUTPUT_HANDLE, test.output);
        ::testing::internal::CaptureStderr();
        const int status = runOnConsole(notToBeRun, options);
        const std::string said = ::testing::internal::GetCapturedStderr();
        SetStdHandle(STD_INPUT_HANDLE, input);
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        EXPECT_EQ(status, 1) << test.says;
        EXPECT_EQ(said, test.says);
    }
    EXPECT_FALSE(programRan);
}

}  // namespace
}  // namespace console::windows
