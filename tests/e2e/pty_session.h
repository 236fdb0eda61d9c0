// Runs a program on a pseudo-terminal whose other side is a VtermScreen, as
// a job of a job-control shell (pty::PtyJob): what the program writes goes
// to the screen, and the screen's answers to its queries go back.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/vterm_screen.h"
#include "tests/pty/pty_job.h"

namespace e2e {

using namespace std::chrono_literals;

using pty::Input;
using pty::Job;
using pty::TerminalModes;

// The job, and the terminal the tests play.
struct Launch : pty::JobLaunch {
    // False for a terminal that never answers a query.
    bool answersQueries = true;
    // True for a terminal that has the keyboard protocol: it answers the
    // protocol's query CSI ? u with CSI ? 0 u (no flags set), ahead of what
    // follows the query. libvterm alone ignores the query.
    bool answersKeyboardFlagsQuery = false;
    // True for a terminal that reads that query as CSI u, "restore the saved
    // cursor", and with nothing saved puts its cursor at the top left (st).
    bool keyboardFlagsQueryMovesCursorHome = false;
    // How long the answers take to come back, as over a slow link.
    std::chrono::milliseconds answerDelay{0};
    // A real terminal to stand between the user and the program, open for
    // reading and writing: while the session pumps, every byte the program
    // writes goes to it unchanged as well as to the screen, and every byte
    // it sends (its answers to queries, its keys) is typed to the program.
    // The screen's own answers are then dropped.
    int realTerminal = -1;
};

class PtySession : public pty::PtyJob {
public:
    // Starts `binary` with the launch's arguments. The terminal gets the
    // screen's size.
    PtySession(VtermScreen& screen, std::string binary, const Launch& launch = {});

    // The user resizes the window: the screen first, then the terminal's
    // size, which sends SIGWINCH to the program.
    void resize(int rows, int columns);

    // Passes what the program writes to the screen, and the screen's answers
    // back, until `done` holds or `limit` has passed; returns `done()`. It is
    // tested again whenever bytes arrive or the program stops, continues or
    // ends, so it should hang on one of those.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2s);

    // Waits for the end and passes on all the program wrote before it;
    // returns the wait status, empty if the program still runs at `limit`.
    std::optional<int> waitForEnd(std::chrono::milliseconds limit = 2s);
    // The same, for a terminal that has stopped reading: nothing the program
    // writes is taken meanwhile.
    std::optional<int> waitForEndWithoutReading(std::chrono::milliseconds limit = 2s);
    // Waits, not reading either, until the program stops; false if it has
    // not by `limit`.
    bool waitForStopWithoutReading(std::chrono::milliseconds limit = 2s);

    // The shell prints (its prompt, a `clear`) on the terminal. The bytes
    // reach the screen after everything the program wrote before them, so
    // whatever comes after them in the transcript came later: returns where
    // they end there, once they have arrived.
    std::size_t shellPrints(std::string_view bytes);

    // Every byte the program has written to the terminal so far, as written.
    const std::string& transcript() const { return transcript_; }
    std::size_t bytesWritten() const { return transcript_.size(); }
    // Every byte the real terminal has sent the program so far.
    const std::string& relayedInput() const { return relayedInput_; }

private:
    void readTerminal();
    void readRealTerminal();
    void passAnswers(const std::string& answers);
    void passDueAnswers();

    VtermScreen& screen_;
    bool answersQueries_;
    bool answersKeyboardFlagsQuery_;
    bool keyboardFlagsQueryMovesCursorHome_;
    std::chrono::milliseconds answerDelay_;
    int realTerminal_;
    std::string relayedInput_;
    // Answers on their way back, and when they arrive.
    std::string delayedAnswers_;
    std::chrono::steady_clock::time_point answersDue_{};
    std::string transcript_;
};

}  // namespace e2e
