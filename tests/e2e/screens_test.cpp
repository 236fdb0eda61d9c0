// What a user's screen shows: the scenarios every harness runs, with the
// keys typed as xterm sends them; then what only a terminal on Unix shows
// differently: how it answers the start-up queries, its colours, its
// locale.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/rere_on_terminal.h"
#include "tests/support/found_screen.h"
#include "tests/support/scenarios.h"

namespace rere::testing {

// Beside the scenarios' namespace, where the test output's printer finds them.
inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }
inline void PrintTo(const InputScenario& scenario, std::ostream* out) { *out << scenario.shows; }

}  // namespace rere::testing

namespace e2e {
namespace {

using rere::testing::defaultStart;
using rere::testing::InputScenario;
using rere::testing::inputScenarios;
using rere::testing::Scenario;
using rere::testing::ScenarioStep;
using rere::testing::typedScenarios;

class TypedScenario : public RereOnTerminal, public ::testing::WithParamInterface<Scenario> {};

// Until the end, rere holds the terminal raw with its cursor hidden.
TEST_P(TypedScenario, ShowsEachScreenItLeadsTo) {
    const Scenario& scenario = GetParam();
    start({}, scenario.start.row, scenario.start.column);
    for (std::size_t step = 0; step < scenario.steps.size(); ++step) {
        const ScenarioStep& now = scenario.steps[step];
        SCOPED_TRACE("step " + std::to_string(step) + ": " + now.shows);
        for (const std::string_view key : now.keys) session().type(typed::bytesOfKey(key));
        if (step + 1 == scenario.steps.size() && scenario.endsWithCursorAt) {
            EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
            EXPECT_TRUE(showsFixture(screen(), now.shows));
            const console::Position cursor = *scenario.endsWithCursorAt;
            EXPECT_EQ(screen().cursor(), (CursorState{cursor.row, cursor.column, true}));
            continue;
        }
        ASSERT_TRUE(waitUntilShows(now.shows));
        EXPECT_TRUE(showsFixture(screen(), now.shows));
        EXPECT_FALSE(screen().cursor().visible);
        EXPECT_NE(session().modes(), session().modesAtStart()) << "the terminal is not raw";
        EXPECT_FALSE(session().ended());
        EXPECT_FALSE(session().stopped());
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TypedScenario, ::testing::ValuesIn(typedScenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

class KeysFromInput : public RereOnTerminal, public ::testing::WithParamInterface<InputScenario> {};

TEST_P(KeysFromInput, AreDecodedLikeTypedOnesFromAPipe) {
    std::string keys;
    for (const std::string_view key : GetParam().keys) keys += typed::bytesOfKey(key);
    start(withInput(Input::pipe, keys), defaultStart.row, defaultStart.column);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_TRUE(showsFixture(screen(), GetParam().shows));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, KeysFromInput, ::testing::ValuesIn(inputScenarios()),
                         [](const ::testing::TestParamInfo<InputScenario>& info) {
                             return std::string(info.param.shows);
                         });

// Started on the last row, the rows above it scroll up one line and the end
// leaves the cursor where it started, whatever the terminal makes of the
// other start-up queries: st reads the keyboard protocol's query as
// "restore the saved cursor" and moves its cursor to the top left.
TEST_F(RereOnTerminal, CursorOnLastRowScrollsWhateverTheTerminalMakesOfTheOtherQueries) {
    struct Case {
        const char* name;
        bool answersKeyboardFlagsQuery;
        bool keyboardFlagsQueryMovesCursorHome;
    };
    const std::vector<Case> cases = {
        {"with the keyboard protocol", true, false},
        {"in a terminal whose keyboard protocol query moves the cursor home", false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Launch launch;
        launch.answersKeyboardFlagsQuery = test.answersKeyboardFlagsQuery;
        launch.keyboardFlagsQueryMovesCursorHome = test.keyboardFlagsQueryMovesCursorHome;
        start(launch, 25, 7);
        ASSERT_TRUE(waitUntilShows("start"));
        EXPECT_TRUE(showsFixture(screen(), "start_scrolled", {.lastRow = 23}));
        EXPECT_TRUE(showsFixture(screen(), "start_scrolled", {.firstRow = 25}));
        // The new row 24 may be blank in the terminal's own colours.
        for (int column = 1; column <= 80; ++column) {
            const Cell blank = screen().cell(24, column);
            SCOPED_TRACE("row 24, column " + std::to_string(column));
            EXPECT_EQ(blank.glyph, U' ');
            EXPECT_TRUE(blank.foreground == 7 || blank.foreground == defaultColor);
            EXPECT_TRUE(blank.background == 0 || blank.background == defaultColor);
        }
        session().type(typed::esc);
        EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
        EXPECT_EQ(screen().cursor(), (CursorState{25, 7, true}));
    }
}

// Over a slow link the answer to the start-up cursor query comes late; keys
// typed before it are kept.
TEST_F(RereOnTerminal, LateAnswerToTheCursorQueryStillScrollsOffTheLastRow) {
    Launch launch;
    launch.answerDelay = 400ms;
    start(launch, 25, 1);
    // Typed once the terminal no longer echoes, while the query waits.
    ASSERT_TRUE(session().pumpUntil([&] { return session().modes() != session().modesAtStart(); }));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    EXPECT_TRUE(showsFixture(screen(), "page_c", {.cells = Cells::drawn}));
    EXPECT_TRUE(showsFixture(screen(), "start_scrolled", {.cells = Cells::found}));
}

TEST_F(RereOnTerminal, TerminalThatNeverAnswersTheCursorQueryGetsNoScroll) {
    Launch launch;
    launch.answersQueries = false;
    start(launch, 25, 1);
    // Typed once the terminal no longer echoes, while the query waits.
    ASSERT_TRUE(session().pumpUntil([&] { return session().modes() != session().modesAtStart(); }));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    EXPECT_TRUE(showsFixture(screen(), "page_c"));

    // Where the cursor started is not known: it ends under the prompt line.
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_EQ(screen().cursor(), (CursorState{23, 1, true}));
}

// Like Ctrl+C, the other keys a terminal would turn into signals are keys:
// each brings back the menu, and neither ends nor stops rere.
TEST_F(RereOnTerminal, CtrlBackslashAndCtrlZAreKeysThatBringBackTheMenu) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    for (const std::string_view key : {typed::ctrlBackslash, typed::ctrlZ}) {
        session().type("c");
        ASSERT_TRUE(waitUntilShows("page_c"));
        session().type(key);
        ASSERT_TRUE(waitUntilShows("start"));
        EXPECT_FALSE(session().ended());
        EXPECT_FALSE(session().stopped());
    }
}

// A topic on the command line opens the help there, as if its letter had
// been typed at the menu: the keys after it act as they act on that page.
TEST_F(RereOnTerminal, TopicOnTheCommandLineOpensTheHelpAtItsPage) {
    Launch launch;
    launch.arguments = {"c"};
    start(launch);
    ASSERT_TRUE(waitUntilShows("page_c"));
    EXPECT_TRUE(showsFixture(screen(), "page_c"));
    session().type(" ");
    ASSERT_TRUE(waitUntilShows("start"));
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));

    // On page 3 of the DOS examples, ESC leads back to the menu.
    launch.arguments = {"I", "3"};
    start(launch);
    ASSERT_TRUE(waitUntilShows("walkthrough_3"));
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_3"));
    session().type(typed::esc);
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_FALSE(session().ended());
}

// Over a page, the walkthrough's first page is drawn as over the menu, its
// label over a freshly drawn border with no trace of "SPACEBAR=MENU", but
// for its 35-cell title: page C's yellow "2" stays in column 58.
TEST_F(RereOnTerminal, WalkthroughOverAPageLeavesTheCellItsShortTitleDoesNotCover) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));

    session().type(typed::pageUp);
    ASSERT_TRUE(waitUntilTitle("TOPIC = HELP ON DOS..1"));
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_1", {.lastRow = 7}));
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_1", {.firstRow = 9}));
    EXPECT_EQ(screen().text(8, 57, 58), " 2");
    EXPECT_EQ(screen().foregrounds(8, 57, 58), "ee");
}

TEST_F(RereOnTerminal, TrueColorTerminalShowsTheSamePcColours) {
    for (const char* colorTerm : {"truecolor", "24bit"}) {
        SCOPED_TRACE(std::string("COLORTERM=") + colorTerm);
        Launch launch;
        launch.environment.push_back(std::string("COLORTERM=") + colorTerm);
        start(launch);
        ASSERT_TRUE(waitUntilShows("start"));
        EXPECT_TRUE(showsFixture(screen(), "start"));
        const std::string& written = session().transcript();
        // Bright white on red, the title tab's colours.
        EXPECT_NE(written.find("38;2;255;255;255;48;2;170;0;0m"), std::string::npos);
        EXPECT_EQ(written.find("97;41m"), std::string::npos) << "sixteen colours sent as well";
    }
}

// A locale whose character set is not UTF-8 gets ASCII stand-ins for the
// glyphs it lacks, in the same cells and colours.
TEST_F(RereOnTerminal, NonUnicodeLocaleDrawsTheBoxInAsciiStandIns) {
    Launch launch;
    launch.environment = {"TERM=xterm", "LANG=C", "LC_ALL=C", "PATH=/usr/bin:/bin"};
    start(launch);
    ASSERT_TRUE(session().pumpUntil([&] {
        return screen().text(19, 21, 59) == "#  CHOOSE A LETTER FOR HELP ON TOPIC  #";
    })) << "no menu in ASCII";
    EXPECT_TRUE(showsFixture(screen(), "start", {.glyphs = Glyphs::asciiStandIns}));
}

// An installed locale is believed by its character set, not by its name:
// C.UTF-8's character table installed under a name that does not say
// UTF-8 still gets UTF-8 glyphs.
TEST_F(RereOnTerminal, InstalledLocaleDecidesByItsCharacterSetNotItsName) {
    namespace fs = std::filesystem;
    const fs::path table = "/usr/lib/locale/C.utf8/LC_CTYPE";
    if (!fs::exists(table)) GTEST_SKIP() << "no " << table;
    std::string directory = (fs::temp_directory_path() / "rere-locales-XXXXXX").string();
    ASSERT_NE(::mkdtemp(directory.data()), nullptr);
    fs::create_directory(fs::path(directory) / "plain");
    fs::copy_file(table, fs::path(directory) / "plain" / "LC_CTYPE");
    Launch launch;
    launch.environment = {"TERM=xterm", "LOCPATH=" + directory, "LANG=plain", "PATH=/usr/bin:/bin"};
    start(launch);
    const bool shown = waitUntilShows("start");
    fs::remove_all(directory);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(showsFixture(screen(), "start"));
}

}  // namespace
}  // namespace e2e
