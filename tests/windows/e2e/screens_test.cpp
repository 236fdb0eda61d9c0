// What a user of the Windows console sees: the start screen over what was
// there, the pages and the keys that reach them, typed from outside the
// pane as a terminal sends them, and the screens wine's console shows for
// them, cell for cell.
#include <gtest/gtest.h>

#include <string>

#include "tests/windows/e2e/rere_under_wine.h"

namespace rere::windows_e2e {
namespace {

TEST_F(RereUnderWine, StartScreenDrawsPromptBoxAndMenuOverWhatWasThere) {
    start();
    EXPECT_TRUE(waitUntilShows("start"));
    EXPECT_FALSE(pane().cursor().visible);
}

TEST_F(RereUnderWine, CursorOnLastRowScrollsRowsAboveItUpOneLine) {
    start(25, 1);
    EXPECT_TRUE(waitUntilShows("start_scrolled"));
}

// wine's console sends Ctrl+C only as a control event, never as a key.
TEST_F(RereUnderWine, LetterShowsItsPageAndCtrlCBringsBackTheMenu) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    pane().sendKeys({"c"});
    ASSERT_TRUE(waitUntilShows("page_c"));
    pane().sendKeys({"C-c"});
    EXPECT_TRUE(waitUntilShows("start"));
}

TEST_F(RereUnderWine, F7ShowsPageA) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    pane().sendKeys({"F7"});
    EXPECT_TRUE(waitUntilShows("page_a"));
}

TEST_F(RereUnderWine, WalkthroughStartsOnPgUpAndEscOnItsFirstPageGoesBackToTheMenu) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    pane().sendKeys({"PPage"});
    ASSERT_TRUE(waitUntilShows("walkthrough_1"));
    pane().sendKeys({"Escape"});
    EXPECT_TRUE(waitUntilShows("start"));
}

TEST_F(RereUnderWine, WalkthroughTurnsPagesOnAnyKeyAndEscOnItsLastPageEnds) {
    start();
    ASSERT_TRUE(waitUntilShows("start"));
    pane().sendKeys({"PPage"});
    ASSERT_TRUE(waitUntilShows("walkthrough_1"));
    for (const char* page : {"walkthrough_2", "walkthrough_3", "walkthrough_4"}) {
        pane().sendKeys({"Space"});
        ASSERT_TRUE(waitUntilShows(page));
    }
    pane().sendKeys({"Escape"});
    EXPECT_EQ(pane().waitForEnd(), 0);
    EXPECT_TRUE(waitUntilShows("walkthrough_4"));
}

// Keys from a file or a pipe are the bytes a terminal sends, decoded as on
// Unix; the end of them ends rere with status 0, the screen as it is.
TEST_F(RereUnderWine, KeysFromAFileOrPipeAreDecodedLikeTypedOnes) {
    struct Case {
        Input input;
        std::string keys;
        const char* shows;
    };
    const Case cases[] = {
        {Input::file, "c", "page_c"},
        {Input::pipe, "\x1b[18~", "page_a"},
        {Input::file, "\x1b[5~\x1b[A", "walkthrough_2"},
    };
    const TemporaryFile keys;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shows);
        keys.write(test.keys);
        start(3, 10, test.input, keys.path());
        EXPECT_EQ(pane().waitForEnd(), 0);
        EXPECT_TRUE(waitUntilShows(test.shows));
    }
}

}  // namespace
}  // namespace rere::windows_e2e
