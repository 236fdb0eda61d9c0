// The fixture every Windows end-to-end test starts from: rere.exe under
// wine in a tmux pane, over the found screen, and the checks they share.
// Where the programs and the wine prefix are comes from the environment
// that the build gives the tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/found_screen.h"
#include "tests/support/screen_fixture.h"
#include "tests/windows/e2e/host_command.h"
#include "tests/windows/e2e/pane_screen.h"
#include "tests/windows/e2e/tmux_pane.h"

namespace rere::windows_e2e {

inline void PrintTo(const TmuxPane::Cursor& cursor, std::ostream* out) {
    *out << "{row " << cursor.position.row << ", column " << cursor.position.column
         << (cursor.visible ? ", visible}" : ", hidden}");
}

inline std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) ADD_FAILURE() << name << " is not set: run these tests through CTest";
    return value ? value : "";
}

// A path of this machine as a Windows program under wine names it.
inline std::string onDriveZ(const std::string& path) { return "Z:" + path; }

// wine with the build's prefix, its server started as the tests need it.
inline std::vector<std::string> underWine(std::vector<std::string> program) {
    program.insert(program.begin(),
                   {fromEnvironment("RERE_UNDER_WINE"), fromEnvironment("RERE_WINE_PREFIX")});
    return program;
}

inline std::vector<std::string> rereUnderWine(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), fromEnvironment("RERE_EXE"));
    return underWine(arguments);
}

// Where rere.exe's keys come from: the console, or a file or a pipe of the
// keys' bytes.
enum class Input { console, file, pipe };

// wine 8's console, drawing into a terminal, switches to a light grey
// foreground by resetting every colour, and sends the background again only
// where it changes: after a light grey cell the pane shows the default
// background for as long as the console's background stays the same,
// whatever the console holds (which the backend's tests read back exactly).
// So the background of a cell the program drew counts as shown when the
// pane shows black there; glyphs, foregrounds and every cell left as found
// are compared as they are.
inline console::CellScreen forgivingWinesLostBackgrounds(const console::CellScreen& expected,
                                                         console::CellScreen shown) {
    for (int row = 1; row <= console::screenRows; ++row) {
        for (int column = 1; column <= console::screenColumns; ++column) {
            const console::Cell want = expected.at(row, column);
            const console::Cell got = shown.at(row, column);
            if (!testing::inFoundColors(want) && got.background == console::pc::black &&
                got.glyph == want.glyph && got.foreground == want.foreground) {
                shown.setFound(row, column, want);
            }
        }
    }
    return shown;
}

// Windows programs end their lines of text with CR LF.
inline std::string withLineFeedsOnly(std::string text) {
    std::erase(text, '\r');
    return text;
}

class RereUnderWine : public ::testing::Test {
protected:
    // rere.exe on a console of the pane's size whose window shows the found
    // screen with the cursor at `row`, `column`.
    void start(int row = 3, int column = 10, Input input = Input::console,
               const std::string& keysFile = {}) {
        launch(row, column, input, keysFile, {});
    }

    // The same, with `arguments` on its command line.
    void startWith(const std::vector<std::string>& arguments) {
        launch(3, 10, Input::console, {}, arguments);
    }

    // Until the whole pane shows the fixture, for up to ten seconds: wine
    // draws the console into the pane a little after the program wrote it.
    ::testing::AssertionResult waitUntilShows(std::string_view fixture) {
        const console::CellScreen expected = testing::loadScreen(fixture);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const console::CellScreen shown =
                forgivingWinesLostBackgrounds(expected, paneScreen(pane_->capture()));
            const ::testing::AssertionResult same = testing::sameCells(expected, shown);
            if (same || std::chrono::steady_clock::now() > giveUp) return same;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    TmuxPane& pane() { return *pane_; }

private:
    void launch(int row, int column, Input input, const std::string& keysFile,
                const std::vector<std::string>& arguments) {
        std::vector<std::string> command =
            underWine({fromEnvironment("RERE_OVER_FOUND_SCREEN"), std::to_string(row),
                       std::to_string(column), onDriveZ(fromEnvironment("RERE_EXE"))});
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (input != Input::console) {
            const char* redirect =
                input == Input::file ? "exec \"$@\" <\"$0\"" : "cat \"$0\" | exec \"$@\"";
            command.insert(command.begin(), {"/bin/sh", "-c", redirect, keysFile});
        }
        pane_ = std::make_unique<TmuxPane>(80, 25, command);
    }

    std::unique_ptr<TmuxPane> pane_;
};

}  // namespace rere::windows_e2e
