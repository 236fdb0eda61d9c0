// The step list and the key forms as data: each step shows what the help
// draws for its keys, and each terminal's plan of them can be judged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/memory_console.h"
#include "tests/support/found_screen.h"
#include "tests/support/key_text.h"
#include "tests/support/screen_cases.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/test_data.h"
#include "tests/terminals/step_list.h"

namespace terminals {
namespace {

using console::CellScreen;
using console::KeyText;
using rere::testing::loadScreen;

// What the PC keyboard types for a key name the drivers press.
KeyText pcKey(const std::string& name) {
    if (name.size() == 1) return name;
    if (name == "space") return " ";
    if (name == "Escape") return "\x1b";
    if (name == "ctrl+c") return "\x03";
    if (name == "alt+a") return rere::testing::pc("Alt+A");
    if (name == "alt+bracketright") return rere::testing::pc("Alt+]");
    // The names left differ from those looked up only in a modifier's first letter: for `ctrl+F5`,
    // 'c' - 'a' + 'A' gives C, then `trl` and `+F5` follow, making `Ctrl+F5`. A name without a
    // modifier, such as Home, goes through unchanged.
    std::string chart = name;
    for (const std::string_view modifier : {"ctrl", "alt", "shift"}) {
        if (name.starts_with(modifier)) {
            chart = std::string(1, static_cast<char>(modifier[0] - 'a' + 'A')) +
                    std::string(modifier.substr(1)) + name.substr(modifier.size());
        }
    }
    return rere::testing::pcKeyNamed(chart);
}

// `actual` with the cells that `cells` leaves out taken from `expected`.
CellScreen compared(const CellScreen& expected, const CellScreen& actual, e2e::Cells cells) {
    if (cells == e2e::Cells::all) return actual;
    CellScreen masked = actual;
    for (int row = 1; row <= console::screenRows; ++row) {
        for (int column = 1; column <= console::screenColumns; ++column) {
            // `expected` alone decides which cells are left out. Its own cell is copied in there,
            // so the comparison cannot fail on it, while the other cells must still match.
            if (rere::testing::inFoundColors(expected.at(row, column))) {
                masked.setFound(row, column, expected.at(row, column));
            }
        }
    }
    return masked;
}

// Each step runs the help anew with all the run's keys so far, as `typed` only grows within a run:
// steps with the keys -, a and b type nothing, then a, then a and b.
TEST(StepList, EachStepShowsWhatTheHelpDrawsForItsKeysInMemory) {
    for (const terminals::Run& run : readSteps()) {
        std::vector<KeyText> typed;
        std::string before;
        for (const Step& step : run.steps) {
            SCOPED_TRACE("steps.txt:" + std::to_string(step.line) + ", run " + run.name);
            for (const std::string& key : step.keys) typed.push_back(pcKey(key));
            const rere::testing::HelpRun help =
                rere::testing::runHelpOver(typed, {run.from.row, run.from.column});
            if (step.endsRere()) {
                EXPECT_EQ(help.endStatus, 0);
                // `ends` has no fixture, so the end is compared with the step before. parseSteps
                // refuses a run whose first step ends rere, so `before` is set by now.
                const CellScreen expected = loadScreen(before);
                EXPECT_TRUE(
                    rere::testing::sameCells(expected, compared(expected, help.shown, step.cells)));
                continue;
            }
            EXPECT_FALSE(help.endStatus.has_value()) << "rere ended";
            const CellScreen expected = loadScreen(step.fixture);
            EXPECT_TRUE(
                rere::testing::sameCells(expected, compared(expected, help.shown, step.cells)));
            // The relay waits until a step's fixture shows; one that shows already would satisfy
            // it even if the key never arrived.
            EXPECT_NE(step.fixture, before) << "the screen does not change, so the key may be lost";
            before = step.fixture;
        }
    }
}

TEST(StepList, EveryTerminalsPlanChangesTheScreenAtEveryKeyItPresses) {
    const std::string path = rere::testing::testDataPath("terminals/key_forms.txt");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& [terminal, forms] : parseKeyForms(text.str(), path)) {
        for (const terminals::Run& run : readSteps()) {
            std::string shown;
            for (const PlannedStep& planned : planRun(run, forms)) {
                SCOPED_TRACE(terminal + ", steps.txt:" + std::to_string(planned.step.line));
                // Such a step leaves the screen alone, so `shown` keeps the screen of the last
                // step that was pressed.
                if (!planned.pressed) continue;
                if (!planned.sendsNothing) {
                    EXPECT_NE(planned.shows, shown) << "the screen does not change";
                }
                shown = planned.shows;
                // planRun looks up forms only for steps with one key, so a form for a key in a
                // burst would be passed over without notice.
                if (planned.step.keys.size() > 1) {
                    for (const std::string& key : planned.step.keys) {
                        EXPECT_FALSE(forms.contains(key)) << key << " has a form, in a burst";
                    }
                }
                // parseKeyForms takes any word as a fixture, so whether it loads is tried here.
                if (planned.shows != ends) {
                    EXPECT_NO_THROW(loadScreen(planned.shows));
                }
            }
        }
    }
}

}  // namespace
}  // namespace terminals
