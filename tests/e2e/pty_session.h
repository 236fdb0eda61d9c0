// Runs a program on a pseudo-terminal whose other side is a VtermScreen.
//
// The program does not run as the terminal's session leader: a small
// launcher process leads the session and starts the program in a process
// group of its own, in the foreground (or the background), the way a
// job-control shell does. That keeps the group from being orphaned, so
// SIGTSTP really stops it, and the launcher reports each stop, continue and
// end back to the test.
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

namespace e2e {

using namespace std::chrono_literals;

// Where the program's standard input comes from; standard output is always
// the terminal, standard error a pipe the test reads.
enum class Input { terminal, devNull, pipe };

// How the launcher starts the program: as a job in the terminal's
// foreground; in the background, as after `rere &`; or in the background of
// an orphaned process group, which no one in the session can continue.
enum class Job { foreground, background, orphanedInBackground };

struct Launch {
    int rows = 25;
    int columns = 80;
    std::vector<std::string> environment = {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                            "PATH=/usr/bin:/bin"};
    Input input = Input::terminal;
    Job job = Job::foreground;
    // Written to the input pipe, which is then closed (Input::pipe only).
    std::string pipedInput;
    // False for a terminal that never answers a query.
    bool answersQueries = true;
    // True for a terminal that has the keyboard protocol: it answers the
    // protocol's query CSI ? u with CSI ? 0 u (no flags set), ahead of what
    // follows the query. libvterm alone ignores the query.
    bool answersKeyboardFlagsQuery = false;
    // True for a terminal that reads that query as CSI u, "restore the saved
    // cursor", and with nothing saved puts its cursor at the top left (st).
    bool keyboardFlagsQueryMovesCursorHome = false;
    // Passed to the program after its name.
    std::vector<std::string> arguments;
    // Standard descriptors the program starts without, as after `<&-`.
    std::vector<int> closedDescriptors;
    // Standard descriptors the program finds open on a file instead of the
    // terminal, as after `<.`, `0>/dev/null` or `>/dev/full`.
    struct Redirection {
        int fd;
        std::string path;
        int flags;
    };
    std::vector<Redirection> redirections;
    // How many descriptors the program may have open; 0 keeps the limit.
    int openFileLimit = 0;
    // Every change of the terminal's modes fails for the program (EIO).
    bool modeChangesFail = false;
    // How long the answers take to come back, as over a slow link.
    std::chrono::milliseconds answerDelay{0};
    // Signals the program starts with ignored, as under nohup.
    std::vector<int> ignoredSignals;
    // A real terminal to stand between the user and the program, open for
    // reading and writing: while the session pumps, every byte the program
    // writes goes to it unchanged as well as to the screen, and every byte
    // it sends (its answers to queries, its keys) is typed to the program.
    // The screen's own answers are then dropped.
    int realTerminal = -1;
};

// The terminal's modes as tcgetattr reports them, field by field (the
// struct itself has padding).
struct TerminalModes {
    tcflag_t input = 0;
    tcflag_t output = 0;
    tcflag_t control = 0;
    tcflag_t local = 0;
    std::array<cc_t, NCCS> characters{};
    speed_t inputSpeed = 0;
    speed_t outputSpeed = 0;

    friend bool operator==(const TerminalModes&, const TerminalModes&) = default;
};

class PtySession {
public:
    // Starts `binary` with the launch's arguments. The terminal gets the
    // screen's size.
    PtySession(VtermScreen& screen, std::string binary, Launch launch = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return programPid_; }
    // Waits until the program has been exec'd, or has ended before: a
    // signal sent from then on meets the program itself, not the launcher's
    // code before the exec, which as in a shell still moves the job to the
    // foreground. False if it has not by `limit`.
    bool waitForExec(std::chrono::milliseconds limit = 2s);

    // Bytes as a user's keys would send them.
    void type(std::string_view bytes);

    // The user resizes the window: the screen first, then the terminal's
    // size, which sends SIGWINCH to the program.
    void resize(int rows, int columns);
    // Hands the terminal's foreground to the launcher, as a shell does for
    // `bg`, or back to the program, as for `fg`; the program is not
    // signalled. inForeground() tells when the change has been made.
    void moveToBackground();
    void moveToForeground();
    bool inForeground() const;

    // The terminal window closes: the program's group gets SIGHUP, then the
    // terminal goes away.
    void hangUp();

    // Passes what the program writes to the screen, and the screen's answers
    // back, until `done` holds or `limit` has passed; returns `done()`. It is
    // tested again whenever bytes arrive or the program stops, continues or
    // ends, so it should hang on one of those.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2s);

    bool stopped() const { return stopped_; }
    // How many times the program has stopped so far, and the signal that
    // stopped it last (0 before any stop).
    int stops() const { return stops_; }
    int lastStopSignal() const { return lastStopSignal_; }
    bool ended() const { return waitStatus_.has_value(); }
    // Waits for the end and passes on all the program wrote before it;
    // returns the wait status, empty if the program still runs at `limit`.
    std::optional<int> waitForEnd(std::chrono::milliseconds limit = 2s);
    // The same, for a terminal that has stopped reading: nothing the program
    // writes is taken meanwhile.
    std::optional<int> waitForEndWithoutReading(std::chrono::milliseconds limit = 2s);
    // Waits, not reading either, until the program stops; false if it has
    // not by `limit`.
    bool waitForStopWithoutReading(std::chrono::milliseconds limit = 2s);

    // How many typed bytes the program has not read yet.
    int unreadInput() const;

    // What a shell does with a terminal handed back to it: its line editor
    // reads keys one by one, without echo. Once it has read a command line
    // (`fg`), the editor leaves the modes as they were before the program
    // ran.
    void setLineEditorModes();
    void endLineEditing();
    // The shell prints (its prompt, a `clear`) on the terminal. The bytes
    // reach the screen after everything the program wrote before them, so
    // whatever comes after them in the transcript came later: returns where
    // they end there, once they have arrived.
    std::size_t shellPrints(std::string_view bytes);
    // The shell reads what waits in the terminal's input: keys typed, and
    // any answer the terminal gave to a query.
    std::string shellReads();

    // The modes of the terminal now, and as they were before the program ran.
    TerminalModes modes() const;
    const TerminalModes& modesAtStart() const { return modesAtStart_; }

    // Everything the program has written to standard error so far.
    std::string errorOutput();
    // Every byte the program has written to the terminal so far, as written.
    const std::string& transcript() const { return transcript_; }
    std::size_t bytesWritten() const { return transcript_.size(); }
    // Every byte the real terminal has sent the program so far.
    const std::string& relayedInput() const { return relayedInput_; }

private:
    void readTerminal();
    void readRealTerminal();
    void readEvents();
    bool waitForEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void passAnswers(const std::string& answers);
    void passDueAnswers();

    VtermScreen& screen_;
    int master_ = -1;
    int slave_ = -1;
    int events_ = -1;
    int errors_ = -1;
    int exec_ = -1;
    pid_t launcherPid_ = -1;
    pid_t programPid_ = -1;
    bool stopped_ = false;
    int stops_ = 0;
    int lastStopSignal_ = 0;
    std::optional<int> waitStatus_;
    bool answersQueries_;
    bool answersKeyboardFlagsQuery_;
    bool keyboardFlagsQueryMovesCursorHome_;
    std::chrono::milliseconds answerDelay_;
    int realTerminal_;
    std::string relayedInput_;
    // Answers on their way back, and when they arrive.
    std::string delayedAnswers_;
    std::chrono::steady_clock::time_point answersDue_{};
    TerminalModes modesAtStart_;
    std::string errorText_;
    std::string transcript_;
};

}  // namespace e2e
