// The fixture every end-to-end test starts from: the rere binary on a
// pseudo-terminal whose screen is prefilled with the found screen, seen
// through a terminal emulator, and the checks the tests share.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/shows_fixture.h"
#include "tests/e2e/vterm_screen.h"
#include "tests/support/found_screen.h"
#include "tests/support/typed_keys.h"

namespace e2e {

// Readable failure messages for the harness's records.
inline void PrintTo(const TerminalModes& modes, std::ostream* out) {
    *out << std::hex << "{iflag " << modes.input << ", oflag " << modes.output << ", cflag "
         << modes.control << ", lflag " << modes.local << std::dec << ", VMIN "
         << int(modes.characters[VMIN]) << ", VTIME " << int(modes.characters[VTIME]) << "}";
}

inline void PrintTo(const CursorState& cursor, std::ostream* out) {
    *out << "{row " << cursor.row << ", column " << cursor.column
         << (cursor.visible ? ", visible}" : ", hidden}");
}

inline std::string differences(const std::vector<Cell>& before, const std::vector<Cell>& after,
                               int columns) {
    std::string found;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        found += " " + std::to_string(i / columns + 1) + "," + std::to_string(i % columns + 1);
        if (found.size() > 60) break;
    }
    return found;
}

inline bool exitedWith(std::optional<int> status, int code) {
    return status && *status >= 0 && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

inline bool endedBy(std::optional<int> status, int signal) {
    return status && *status >= 0 && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

inline bool oneLine(const std::string& text) {
    return text.ends_with("\n") && text.find('\n') == text.size() - 1;
}

inline Launch withInput(Input input, std::string pipedInput = {}) {
    Launch launch;
    launch.input = input;
    launch.pipedInput = std::move(pipedInput);
    return launch;
}

inline Launch ofSize(int rows, int columns) {
    Launch launch;
    launch.rows = rows;
    launch.columns = columns;
    return launch;
}

namespace typed = rere::testing::typed;

// What rere asks a terminal before its first frame: where the cursor is,
// then the keyboard protocol's flags, then where the cursor is again.
inline constexpr std::string_view startUpQueries = "\x1b[6n\x1b[?u\x1b[6n";

// The keyboard protocol's push of "disambiguate escape codes", which rere
// sends a terminal that has the protocol, and the pop that takes it off.
inline constexpr std::string_view keyboardFlagsPush = "\x1b[>1u";
inline constexpr std::string_view keyboardFlagsPop = "\x1b[<u";

// The seed of the run's random moments: GoogleTest's --gtest_random_seed
// when one is given, else one of its range picked afresh. Every trace of a
// random moment prints it, so that a failure can be replayed.
inline unsigned runSeed() {
    static const unsigned seed = [] {
        const int given = GTEST_FLAG_GET(random_seed);
        if (given != 0) return static_cast<unsigned>(given);
        std::random_device device;
        return std::uniform_int_distribution<unsigned>{1, 99999}(device);
    }();
    return seed;
}

inline std::string signalName(int signal) {
    if (signal >= SIGRTMIN && signal <= SIGRTMAX)
        return "RTMIN_" + std::to_string(signal - SIGRTMIN);
    return ::sigabbrev_np(signal);
}

inline std::string replayHint() {
    return "replay with --gtest_random_seed=" + std::to_string(runSeed());
}

class RereOnTerminal : public ::testing::Test {
protected:
    // Prefills a screen of the launch's size, puts its cursor at `cursorRow`,
    // `cursorColumn` and starts rere on it.
    void start(const Launch& launch = {}, int cursorRow = rere::testing::defaultStart.row,
               int cursorColumn = rere::testing::defaultStart.column) {
        session_.reset();
        screen_ = std::make_unique<VtermScreen>(launch.rows, launch.columns);
        prefillFoundScreen(*screen_, cursorRow, cursorColumn);
        session_ = std::make_unique<PtySession>(*screen_, RERE_BINARY, launch);
    }

    // Until the cells the program draws show as in the fixture.
    bool waitUntilShows(std::string_view fixture) {
        return session_->pumpUntil(
            [&] { return bool(showsFixture(*screen_, fixture, {.cells = Cells::drawn})); }, 5s);
    }

    bool waitUntilTitle(std::string_view title) {
        const int last = 22 + static_cast<int>(title.size());
        return session_->pumpUntil([&] { return screen_->text(8, 23, last) == title; });
    }

    // Types keys that each redraw the box, without reading what rere
    // writes, until rere stops taking the keys: its write waits for the
    // terminal.
    bool blockOutput() {
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        for (int key = 0; std::chrono::steady_clock::now() < giveUp; ++key) {
            session_->type(key % 2 == 0 ? "c" : " ");
            std::this_thread::sleep_for(1ms);
            const int waiting = session_->unreadInput();
            if (waiting == 0) continue;
            std::this_thread::sleep_for(200ms);
            if (session_->unreadInput() >= waiting) return true;
        }
        return false;
    }

    // A shell's `kill %1`: the signal, then SIGCONT for a job that is
    // stopped; one that was running may be gone before the SIGCONT.
    void killAsAShellDoes(int signal) {
        ASSERT_EQ(::kill(session_->pid(), signal), 0);
        ::kill(session_->pid(), SIGCONT);
    }

    VtermScreen& screen() { return *screen_; }
    PtySession& session() { return *session_; }

private:
    std::unique_ptr<VtermScreen> screen_;
    std::unique_ptr<PtySession> session_;
};

}  // namespace e2e
