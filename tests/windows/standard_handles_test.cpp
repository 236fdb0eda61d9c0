// A program started without standard input or output (a parent that gave
// it none) is refused in one line, as a closed descriptor is on Unix. wine
// cannot start a program so, so the handles are taken away here.
#include "console/windows/standard_handles.h"

#include <gtest/gtest.h>

#include <string>

namespace console::windows {
namespace {

struct Case {
    HANDLE input;
    HANDLE output;
    const char* says;
};

TEST(StandardHandles, MissingInputOrOutputIsOneLineOnStandardError) {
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
        const bool refused = !standardHandles();
        const std::string said = ::testing::internal::GetCapturedStderr();
        SetStdHandle(STD_INPUT_HANDLE, input);
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        EXPECT_TRUE(refused) << test.says;
        EXPECT_EQ(said, test.says);
    }
    EXPECT_TRUE(standardHandles());
}

}  // namespace
}  // namespace console::windows
