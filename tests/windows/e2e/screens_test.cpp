// What a user of the Windows console sees: the scenarios every harness
// runs, with the keys typed from outside the pane as a terminal sends them
// to wine's console, and the screens the console shows for them, cell for
// cell.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scenarios.h"
#include "tests/support/typed_keys.h"
#include "tests/windows/e2e/rere_under_wine.h"

namespace rere::testing {

// Beside the scenarios' namespace, where the test output's printer finds them.
inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }
inline void PrintTo(const InputScenario& scenario, std::ostream* out) { *out << scenario.shows; }

}  // namespace rere::testing

namespace rere::windows_e2e {
namespace {

using testing::InputScenario;
using testing::Scenario;

// A key by the scenarios' name for it as tmux names it.
std::string tmuxKey(std::string_view name) {
    struct TmuxName {
        std::string_view key;
        const char* tmux;
    };
    // clang-format off
    constexpr TmuxName tmuxNames[] = {
        {"Esc",    "Escape"},
        {"Ctrl+C", "C-c"},
        {"PgUp",   "PPage"},
        {"Space",  "Space"},
    };
    // clang-format on
    for (const TmuxName& named : tmuxNames) {
        if (named.key == name) return named.tmux;
    }
    return std::string(name);
}

std::vector<std::string> tmuxKeys(const std::vector<std::string_view>& names) {
    std::vector<std::string> keys;
    for (const std::string_view name : names) keys.push_back(tmuxKey(name));
    return keys;
}

class TypedScenario : public RereUnderWine, public ::testing::WithParamInterface<Scenario> {};

// wine's console sends Ctrl+C only as a control event, never as a key.
TEST_P(TypedScenario, ShowsEachScreenItLeadsTo) {
    const Scenario& scenario = GetParam();
    start(scenario.start.row, scenario.start.column);
    for (std::size_t step = 0; step < scenario.steps.size(); ++step) {
        const testing::ScenarioStep& now = scenario.steps[step];
        SCOPED_TRACE("step " + std::to_string(step) + ": " + now.shows);
        if (!now.keys.empty()) pane().sendKeys(tmuxKeys(now.keys));
        if (step + 1 == scenario.steps.size() && scenario.endsWithCursorAt) {
            EXPECT_EQ(pane().waitForEnd(), 0);
            EXPECT_TRUE(waitUntilShows(now.shows));
            EXPECT_EQ(pane().cursor(), (TmuxPane::Cursor{*scenario.endsWithCursorAt, true}));
            continue;
        }
        ASSERT_TRUE(waitUntilShows(now.shows));
        EXPECT_FALSE(pane().cursor().visible);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TypedScenario, ::testing::ValuesIn(testing::typedScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

class KeysFromInput : public RereUnderWine, public ::testing::WithParamInterface<InputScenario> {};

// Keys from a file or a pipe are the bytes a terminal sends, decoded as on
// Unix; the end of them ends rere with status 0, the screen as it is.
TEST_P(KeysFromInput, AreDecodedLikeTypedOnesFromAFileOrPipe) {
    std::string bytes;
    for (const std::string_view key : GetParam().keys) bytes += testing::typed::bytesOfKey(key);
    const TemporaryFile keys;
    keys.write(bytes);
    for (const Input input : {Input::file, Input::pipe}) {
        SCOPED_TRACE(input == Input::file ? "from a file" : "from a pipe");
        start(testing::defaultStart.row, testing::defaultStart.column, input, keys.path());
        EXPECT_EQ(pane().waitForEnd(), 0);
        EXPECT_TRUE(waitUntilShows(GetParam().shows));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, KeysFromInput, ::testing::ValuesIn(testing::inputScenarios()),
                         [](const ::testing::TestParamInfo<InputScenario>& info) {
                             return std::string(info.param.shows);
                         });

}  // namespace
}  // namespace rere::windows_e2e
