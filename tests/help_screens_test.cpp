// Every screen the help viewer shows, cell for cell, each drawn over the
// same found screen so that the cells it leaves alone show as green letters
// on blue in the fixtures.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/screen_cases.h"
#include "tests/support/screen_fixture.h"

namespace rere::testing {

// Beside ScreenCase's namespace, where the test output's printer finds it.
void PrintTo(const ScreenCase& screenCase, std::ostream* out) { *out << screenCase.fixture; }

namespace {

class WholeScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WholeScreen, MatchesFixtureCellForCell) {
    const ScreenCase& screenCase = GetParam();
    const HelpRun run = runHelpOver(screenCase.keys, screenCase.start);
    EXPECT_TRUE(sameCells(loadScreen(screenCase.fixture), run.shown));
    EXPECT_FALSE(run.endStatus) << "no key of the script ends the program";
}

INSTANTIATE_TEST_SUITE_P(HelpViewer, WholeScreen, ::testing::ValuesIn(screenCases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.fixture);
                         });

TEST(StartScreen, SetsTheBorderBlackAndHidesTheCursor) {
    const HelpRun run = runHelpOver({});
    EXPECT_EQ(run.border, console::pc::black);
    EXPECT_FALSE(run.shown.cursorVisible());
}

}  // namespace
}  // namespace rere::testing
