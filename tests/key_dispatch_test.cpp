// The keys of the main loop and of the walkthrough, judged by the whole
// screen they leave behind (the fixtures of help_screens_test) and by how
// the run ends.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/memory_console.h"
#include "rere/main.h"
#include "rere/screens/help_box.h"
#include "tests/support/found_screen.h"
#include "tests/support/key_text.h"
#include "tests/support/screen_cases.h"
#include "tests/support/screen_fixture.h"

namespace rere::testing {
namespace {

using console::Cell;
using console::CellScreen;
using console::KeyText;
using console::MemoryConsole;
using console::pc::brightWhite;
using console::pc::red;
using console::pc::yellow;

const KeyText esc{console::escapeKey};
const KeyText space{" "};

// A key's name as GoogleTest takes it in a test's name: "CtrlF4".
std::string testNameOf(const KeyText& key) {
    std::string name;
    for (const char c : describeKey(key)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name;
}

CellScreen withCell(CellScreen screen, int row, int column, Cell cell) {
    screen.setFound(row, column, cell);
    return screen;
}

// --- Keys that select a topic ---------------------------------------------

struct TopicKey {
    KeyText key;
    const char* fixture;
};

void PrintTo(const TopicKey& topicKey, std::ostream* out) {
    *out << describeKey(topicKey.key) << " -> " << topicKey.fixture;
}

std::vector<TopicKey> topicKeys() {
    const char* const fixtures[] = {"page_a",        "page_b", "page_c", "page_d",
                                    "page_e",        "page_f", "page_g", "page_h",
                                    "walkthrough_1", "page_j", "credits"};
    std::vector<TopicKey> keys;
    for (char letter = 'A'; letter <= 'K'; ++letter) {
        keys.push_back({KeyText(1, letter), fixtures[letter - 'A']});
        keys.push_back({KeyText(1, static_cast<char>(letter - 'A' + 'a')), fixtures[letter - 'A']});
    }
    // Extended keys whose scan code is a topic letter's code.
    // clang-format off
    keys.insert(keys.end(), {
        {pc("F7"),       "page_a"},         // 65 'A'
        {pc("F8"),       "page_b"},         // 66 'B'
        {pc("F9"),       "page_c"},         // 67 'C'
        {pc("F10"),      "page_d"},         // 68 'D'
        {pc("Home"),     "page_g"},         // 71 'G'
        {pc("Up"),       "page_h"},         // 72 'H'
        {pc("PgUp"),     "walkthrough_1"},  // 73 'I'
        {pc("Left"),     "credits"},        // 75 'K'
        {pc("Ctrl+F4"),  "page_a"},         // 97 'a'
        {pc("Ctrl+F5"),  "page_b"},
        {pc("Ctrl+F6"),  "page_c"},
        {pc("Ctrl+F7"),  "page_d"},
        {pc("Ctrl+F8"),  "page_e"},
        {pc("Ctrl+F9"),  "page_f"},
        {pc("Ctrl+F10"), "page_g"},         // 103 'g'
        {pc("Alt+F1"),   "page_h"},         // 104 'h'
        {pc("Alt+F2"),   "walkthrough_1"},
        {pc("Alt+F3"),   "page_j"},
        {pc("Alt+F4"),   "credits"},        // 107 'k'
    });
    // clang-format on
    return keys;
}

class TopicKeyOverMenu : public ::testing::TestWithParam<TopicKey> {};

TEST_P(TopicKeyOverMenu, ShowsThatTopic) {
    const HelpRun run = runHelpOver({GetParam().key});
    EXPECT_TRUE(sameCells(loadScreen(GetParam().fixture), run.shown));
}

INSTANTIATE_TEST_SUITE_P(KeyDispatch, TopicKeyOverMenu, ::testing::ValuesIn(topicKeys()),
                         [](const ::testing::TestParamInfo<TopicKey>& info) {
                             const KeyText& key = info.param.key;
                             return key.size() == 1 ? "Key" + key : testNameOf(key);
                         });

// --- Keys that redraw the box and menu ------------------------------------

std::vector<KeyText> redrawKeys() {
    std::vector<KeyText> keys;
    for (char letter = 'L'; letter <= 'Z'; ++letter) {
        keys.push_back(KeyText(1, letter));
        keys.push_back(KeyText(1, static_cast<char>(letter - 'A' + 'a')));
    }
    for (char digit = '0'; digit <= '9'; ++digit) keys.push_back(KeyText(1, digit));
    keys.insert(keys.end(), {
                                space,
                                "\r",
                                "\b",
                                "\t",
                                "\x03",  // Ctrl+C
                                "\x82",  // code page 437 e acute
                                "@",
                                "[",
                                "`",
                                "{",  // the neighbours of the letter ranges
                                pc("F1"),
                                pc("Right"),
                                pc("Down"),
                                pc("End"),
                                pc("PgDn"),
                                pc("Ins"),
                                pc("Del"),
                            });
    return keys;
}

TEST(RedrawKey, OverAPageBringsBackTheMenuAndOverTheMenuChangesNothing) {
    const CellScreen start = loadScreen("start");
    for (const KeyText& key : redrawKeys()) {
        SCOPED_TRACE("key " + describeKey(key));
        EXPECT_TRUE(sameCells(start, runHelpOver({"A", key}).shown));
        EXPECT_TRUE(sameCells(start, runHelpOver({"K", key}).shown));
        EXPECT_TRUE(sameCells(start, runHelpOver({key}).shown));
    }
}

TEST(RedrawKey, OverWalkthroughPage4BringsBackTheMenu) {
    EXPECT_TRUE(
        sameCells(loadScreen("start"), runHelpOver({"I", space, space, space, space}).shown));
}

// --- A page over a page, with no menu between -----------------------------

// Every page but J covers every cell that any other page drew.
TEST(PageOverPage, EachPageCoversTheOneBefore) {
    const std::string letters = "ABCDEFGHK";
    const std::string fixtures[] = {"page_a", "page_b", "page_c", "page_d", "page_e",
                                    "page_f", "page_g", "page_h", "credits"};
    for (std::size_t next = 0; next < letters.size(); ++next) {
        const CellScreen expected = loadScreen(fixtures[next]);
        for (char before : std::string("ABCDEFGHJK")) {
            SCOPED_TRACE(std::string("page ") + letters[next] + " over page " + before);
            const HelpRun run = runHelpOver({KeyText(1, before), KeyText(1, letters[next])});
            EXPECT_TRUE(sameCells(expected, run.shown));
        }
    }
}

// What most page rows end with, and what page 3 of the walkthrough leaves in
// column 22 of row 19.
const Cell blankBrightWhite{' ', brightWhite, red};

struct UnderPageJ {
    const char* name;
    std::vector<KeyText> before;
    Cell row13Column58;  // what page J's short row 13 leaves showing
    bool afterWalkthrough = false;
};

void PrintTo(const UnderPageJ& under, std::ostream* out) { *out << under.name; }

class PageJOver : public ::testing::TestWithParam<UnderPageJ> {};

TEST_P(PageJOver, KeepsColumn58OfRow13) {
    const UnderPageJ& under = GetParam();
    std::vector<KeyText> keys = under.before;
    keys.push_back("J");
    CellScreen expected = withCell(loadScreen("page_j"), 13, 58, under.row13Column58);
    if (under.afterWalkthrough) expected.setFound(19, 22, blankBrightWhite);
    EXPECT_TRUE(sameCells(expected, runHelpOver(keys).shown));
}

INSTANTIATE_TEST_SUITE_P(
    KeyDispatch, PageJOver,
    ::testing::Values(UnderPageJ{"PageA", {"A"}, {'F', brightWhite, red}},  // "...A LIST OF"
                      UnderPageJ{"PageB", {"B"}, {'E', brightWhite, red}},  // "...TO TAG THE"
                      UnderPageJ{"Menu", {}, blankBrightWhite},
                      UnderPageJ{"PageC", {"C"}, blankBrightWhite},
                      UnderPageJ{"PageH", {"H"}, blankBrightWhite},
                      UnderPageJ{"Credits", {"K"}, blankBrightWhite},
                      UnderPageJ{"PageJ", {"J"}, blankBrightWhite},
                      UnderPageJ{
                          "WalkthroughPage4", {"I", space, space, space}, blankBrightWhite, true}),
    [](const ::testing::TestParamInfo<UnderPageJ>& info) { return std::string(info.param.name); });

TEST(PageOverPage, TheSameLetterTwiceChangesNothing) {
    EXPECT_TRUE(sameCells(loadScreen("page_a"), runHelpOver({"A", "a"}).shown));
    EXPECT_TRUE(sameCells(loadScreen("credits"), runHelpOver({"K", "K"}).shown));
}

// No single page prints column 22 of row 19, so the blank that walkthrough
// page 3 put there stays until the menu comes back.
TEST(PageOverPage, PageAfterTheWalkthroughKeepsItsBrightWhiteBlankInColumn22) {
    const CellScreen expected = withCell(loadScreen("page_d"), 19, 22, blankBrightWhite);
    EXPECT_TRUE(sameCells(expected, runHelpOver({"I", space, space, space, "D"}).shown));
}

// --- Inside the walkthrough -----------------------------------------------

TEST(Walkthrough, EscOnPages1To3GoesBackToTheMenuAndKeepsRunning) {
    const CellScreen start = loadScreen("start");
    const std::vector<std::vector<KeyText>> scripts = {
        {"I", esc}, {"I", space, esc}, {"I", space, space, esc}};
    for (const std::vector<KeyText>& keys : scripts) {
        SCOPED_TRACE("ESC on page " + std::to_string(keys.size() - 1));
        const HelpRun run = runHelpOver(keys);
        EXPECT_TRUE(sameCells(start, run.shown));
        EXPECT_FALSE(run.endStatus);
    }
}

TEST(Walkthrough, EscOnPage4EndsTheProgramWithPage4Shown) {
    const HelpRun run = runHelpOver({"I", space, space, space, esc});
    EXPECT_TRUE(sameCells(loadScreen("walkthrough_4"), run.shown));
    EXPECT_EQ(run.endStatus, 0);
}

TEST(Walkthrough, EveryKeyButABareEscOnlyTurnsThePage) {
    struct Case {
        std::vector<KeyText> keys;
        const char* fixture;
    };
    // clang-format off
    const Case cases[] = {
        {{"I", "A"}, "walkthrough_2"},
        {{"I", "k", "J"}, "walkthrough_3"},
        {{"I", "A", "B", "C"}, "walkthrough_4"},
        {{"I", pc("F7")}, "walkthrough_2"},      // would be "A" in the main loop
        {{"I", pc("F1")}, "walkthrough_2"},
        {{"I", pc("Alt+]")}, "walkthrough_2"},   // ends in ESC's byte, but is not ESC
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        const HelpRun run = runHelpOver(c.keys);
        EXPECT_TRUE(sameCells(loadScreen(c.fixture), run.shown));
        EXPECT_FALSE(run.endStatus);
    }
}

TEST(Walkthrough, StartedAgainBeginsAtPage1) {
    const CellScreen page1 = loadScreen("walkthrough_1");
    EXPECT_TRUE(sameCells(page1, runHelpOver({"I", esc, "I"}).shown));
    EXPECT_TRUE(sameCells(page1, runHelpOver({"I", space, space, esc, "i"}).shown));
    // Over page 4, whose title ends in a yellow blank at column 58.
    CellScreen overPage4 = withCell(page1, 8, 58, Cell{' ', yellow, red});
    overPage4.setFound(19, 22, blankBrightWhite);
    EXPECT_TRUE(sameCells(overPage4, runHelpOver({"I", space, space, space, "I"}).shown));
}

// The titles of pages 1 and 2 are one cell short: an earlier title's last
// character stays in yellow until page 3 covers it.
TEST(Walkthrough, Pages1And2KeepColumn58OfRow8) {
    struct Case {
        const char* topic;
        char titleEnd;
    };
    for (const Case c : {Case{"C", '2'}, Case{"E", '2'}, Case{"F", '7'}}) {
        SCOPED_TRACE(std::string("from page ") + c.topic);
        const Cell kept{static_cast<std::uint8_t>(c.titleEnd), yellow, red};
        EXPECT_TRUE(sameCells(withCell(loadScreen("walkthrough_1"), 8, 58, kept),
                              runHelpOver({c.topic, "I"}).shown));
        EXPECT_TRUE(sameCells(withCell(loadScreen("walkthrough_2"), 8, 58, kept),
                              runHelpOver({c.topic, "I", space}).shown));
        EXPECT_TRUE(sameCells(loadScreen("walkthrough_3"),
                              runHelpOver({c.topic, "I", space, space}).shown));
    }
}

// --- The end of the run ---------------------------------------------------

// ESC leaves every cell as it is and shows the cursor again where a shell's
// prompt covers nothing of the help: under the prompt line, or where the
// cursor was found when that lay lower, as every real console does.
TEST(Exit, EscLeavesEveryCellAndShowsTheCursorUnderTheHelp) {
    struct Case {
        std::vector<KeyText> keys;
        console::Position start;
        console::Position cursor;
    };
    // clang-format off
    const Case cases[] = {
        // keys                       found at   cursor at the end
        {{},                          {3, 10},   {23, 1}},   // over the menu
        {{"A"},                       {3, 10},   {23, 1}},   // over a page
        {{"I", esc},                  {22, 40},  {23, 1}},   // the walkthrough's way back
        {{"I", space, space, space},  {23, 30},  {23, 30}},
        {{"K"},                       {25, 7},   {25, 7}},   // on the last row, which scrolled
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        const HelpRun waiting = runHelpOver(c.keys, c.start);
        EXPECT_FALSE(waiting.shown.cursorVisible());

        std::vector<KeyText> keys = c.keys;
        keys.push_back(esc);
        const HelpRun ended = runHelpOver(keys, c.start);
        EXPECT_EQ(ended.endStatus, 0);
        EXPECT_TRUE(sameCells(waiting.shown, ended.shown));
        EXPECT_TRUE(ended.shown.cursorVisible());
        EXPECT_EQ(ended.shown.position(), c.cursor);
    }
}

TEST(Exit, AnyKeyEndingInEscEndsTheMainLoop) {
    // Alt+] is NUL and 27, the byte of ESC.
    const HelpRun run = runHelpOver({"A", pc("Alt+]"), "B"});
    EXPECT_EQ(run.endStatus, 0);
    EXPECT_TRUE(sameCells(loadScreen("page_a"), run.shown));
}

TEST(Exit, KeysAfterEscAreNeverRead) {
    const HelpRun run = runHelpOver({esc, "A"});
    EXPECT_EQ(run.endStatus, 0);
    EXPECT_TRUE(sameCells(loadScreen("start"), run.shown));
}

// --- Empty polls ----------------------------------------------------------

// Passes everything on to a MemoryConsole and counts the drawing calls, so
// that a test can tell "drew nothing" from "drew the same again".
class DrawCounter final : public console::TextConsole {
public:
    explicit DrawCounter(MemoryConsole& inner) : inner_(inner) {}

    void setColor(std::optional<console::CellColor> foreground,
                  std::optional<console::CellColor> background,
                  std::optional<console::CellColor> border) override {
        ++draws;
        inner_.setColor(foreground, background, border);
    }
    void locate(int row, int column, std::optional<bool> cursorVisible) override {
        ++draws;
        inner_.locate(row, column, cursorVisible);
    }
    void printText(std::string_view bytes, bool lineEnd) override {
        ++draws;
        inner_.printText(bytes, lineEnd);
    }
    void printSpaces(int count) override {
        ++draws;
        inner_.printSpaces(count);
    }
    console::KeyText pollKey() override {
        console::KeyText key = inner_.pollKey();
        if (key.empty()) ++emptyPolls;
        return key;
    }
    void waitForInput() override { inner_.waitForInput(); }
    void endProcess(int status) override { inner_.endProcess(status); }

    int draws = 0;
    int emptyPolls = 0;

private:
    MemoryConsole& inner_;
};

struct CountedRun {
    int draws;
    int emptyPolls;
    CellScreen screen;
};

// An empty KeyText in the script is a poll that finds no key waiting.
CountedRun countDraws(const std::vector<KeyText>& keys) {
    MemoryConsole inner(foundScreen(), defaultStart, helpScreenArea);
    for (const KeyText& key : keys) inner.type(key);
    DrawCounter counter(inner);
    runHelp(counter);
    return {counter.draws, counter.emptyPolls, inner.shown()};
}

TEST(EmptyPoll, NeitherDispatchesNorRedraws) {
    const std::vector<std::vector<KeyText>> withoutEmpty = {
        {esc}, {"A", esc}, {"A", space, esc}, {"I", esc, esc}, {"I", space, space, space, esc}};
    const std::vector<std::vector<KeyText>> withEmpty = {
        {"", "", esc},
        {"", "A", "", "", esc},
        {"A", "", space, "", esc},
        {"I", "", "", esc, "", esc},
        {"I", "", space, "", space, "", space, "", esc}};
    for (std::size_t i = 0; i < withEmpty.size(); ++i) {
        SCOPED_TRACE(std::to_string(i));
        const CountedRun plain = countDraws(withoutEmpty[i]);
        const CountedRun polled = countDraws(withEmpty[i]);
        EXPECT_GT(polled.emptyPolls, 0);
        EXPECT_EQ(polled.draws, plain.draws);
        EXPECT_TRUE(sameCells(plain.screen, polled.screen));
    }
}

}  // namespace
}  // namespace rere::testing
