// What a user's screen shows: the start screen over what was there, the
// pages and the keys that reach them, colours and glyphs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/rere_on_terminal.h"

namespace e2e {
namespace {

TEST_F(RereOnTerminal, StartScreenDrawsPromptBoxAndMenuOverWhatWasThere) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
    EXPECT_FALSE(screen().cursor().visible);
    EXPECT_NE(session().modes(), session().modesAtStart()) << "the terminal is not in raw mode";
}

// Started on the last row, the rows above it scroll up one line and the end
// leaves the cursor where it started, whatever the terminal makes of the
// other start-up queries: st reads the keyboard protocol's query as
// "restore the saved cursor" and moves its cursor to the top left.
TEST_F(RereOnTerminal, CursorOnLastRowScrollsRowsAboveItUpOneLine) {
    struct Case {
        const char* name;
        bool answersKeyboardFlagsQuery;
        bool keyboardFlagsQueryMovesCursorHome;
    };
    const std::vector<Case> cases = {
        {"without the keyboard protocol", false, false},
        {"with the keyboard protocol", true, false},
        {"in a terminal whose keyboard protocol query moves the cursor home", false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Launch launch;
        launch.answersKeyboardFlagsQuery = test.answersKeyboardFlagsQuery;
        launch.keyboardFlagsQueryMovesCursorHome = test.keyboardFlagsQueryMovesCursorHome;
        start(std::move(launch), 25, 7);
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
    start(std::move(launch), 25, 1);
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
    start(std::move(launch), 25, 1);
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

TEST_F(RereOnTerminal, LetterShowsItsPageAndCtrlCBringsBackTheMenu) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));
    EXPECT_TRUE(showsFixture(screen(), "page_c"));

    // Ctrl+C is a key like any other: it redraws the menu and ends nothing.
    session().type(typed::ctrlC);
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
    EXPECT_FALSE(session().ended());
}

TEST_F(RereOnTerminal, WalkthroughStartsOnPgUpAndEscOnItsFirstPageGoesBackToTheMenu) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type("c");
    ASSERT_TRUE(waitUntilShows("page_c"));

    session().type(typed::pageUp);
    ASSERT_TRUE(waitUntilTitle("TOPIC = HELP ON DOS..1"));
    // As over the menu, the label over a freshly drawn border with no trace
    // of "SPACEBAR=MENU", but for the 35-cell title: page C's yellow "2"
    // stays in column 58.
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_1", {.lastRow = 7}));
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_1", {.firstRow = 9}));
    EXPECT_EQ(screen().text(8, 57, 58), " 2");
    EXPECT_EQ(screen().foregrounds(8, 57, 58), "ee");

    session().type(typed::esc);
    ASSERT_TRUE(waitUntilShows("start"));
    EXPECT_TRUE(showsFixture(screen(), "start"));
    EXPECT_FALSE(session().ended());
}

TEST_F(RereOnTerminal, WalkthroughTurnsPagesOnAnyKeyAndEscOnItsLastPageEnds) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    // A topic letter is just the next page here, and so is a cursor key.
    const std::vector<std::pair<std::string_view, const char*>> pages = {
        {"I", "walkthrough_1"},
        {"a", "walkthrough_2"},
        {typed::up, "walkthrough_3"},
        {" ", "walkthrough_4"},
    };
    for (const auto& [key, page] : pages) {
        SCOPED_TRACE(page);
        session().type(key);
        ASSERT_TRUE(waitUntilShows(page));
        EXPECT_TRUE(showsFixture(screen(), page));
    }

    // Page 4 belongs to the main loop, where ESC ends the program.
    session().type(typed::esc);
    EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
    EXPECT_TRUE(showsFixture(screen(), "walkthrough_4"));
}

TEST_F(RereOnTerminal, F7ShowsPageA) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    session().type(typed::f7);
    ASSERT_TRUE(waitUntilShows("page_a"));
    EXPECT_TRUE(showsFixture(screen(), "page_a"));
}

// Either name a terminal gives for 24-bit colour brings the VGA's exact
// colours, which show as the same PC colours.
TEST_F(RereOnTerminal, TrueColorTerminalShowsTheSamePcColours) {
    for (const char* colorTerm : {"truecolor", "24bit"}) {
        SCOPED_TRACE(std::string("COLORTERM=") + colorTerm);
        Launch launch;
        launch.environment.push_back(std::string("COLORTERM=") + colorTerm);
        start(std::move(launch));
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
    start(std::move(launch));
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
    start(std::move(launch));
    const bool shown = waitUntilShows("start");
    fs::remove_all(directory);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(showsFixture(screen(), "start"));
}

TEST_F(RereOnTerminal, KeysFromAPipeAreDecodedLikeTypedOnes) {
    struct Case {
        std::string keys;
        const char* shows;
    };
    const std::vector<Case> cases = {
        {"c", "page_c"},
        {std::string(typed::f7), "page_a"},
        {std::string(typed::pageUp) + std::string(typed::up), "walkthrough_2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shows);
        start(withInput(Input::pipe, test.keys));
        EXPECT_TRUE(exitedWith(session().waitForEnd(), 0));
        EXPECT_TRUE(showsFixture(screen(), test.shows));
    }
}

}  // namespace
}  // namespace e2e
