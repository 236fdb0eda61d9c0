// A program run on a pseudo-terminal as a job-control shell runs a job: a
// small launcher process leads the terminal's session and starts the
// program in a process group of its own, in the foreground (or the
// background). That keeps the group from being orphaned, so SIGTSTP really
// stops it, and the launcher reports each stop, continue and end back. The
// end-to-end tests, the real-terminal matrix and the benchmarks all start
// rere this way, as a user's shell does.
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

namespace pty {

using namespace std::chrono_literals;

// Where the program's standard input comes from; standard output is always
// the terminal, standard error a pipe the caller reads.
enum class Input { terminal, devNull, pipe };

// How the launcher starts the program: as a job in the terminal's
// foreground; in the background, as after `rere &`; or in the background of
// an orphaned process group, which no one in the session can continue.
enum class Job { foreground, background, orphanedInBackground };

struct JobLaunch {
    int rows = 25;
    int columns = 80;
    // The program's whole environment.
    std::vector<std::string> environment = {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                            "PATH=/usr/bin:/bin"};
    Input input = Input::terminal;
    Job job = Job::foreground;
    // Written to the input pipe, which is then closed (Input::pipe only).
    std::string pipedInput;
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
    // Signals the program starts with ignored, as under nohup.
    std::vector<int> ignoredSignals;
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

class PtyJob {
public:
    // Starts `binary` with the launch's arguments, on a terminal of the
    // launch's size.
    PtyJob(std::string binary, JobLaunch launch);
    // Kills the program if it still runs, and reaps the launcher.
    ~PtyJob();
    PtyJob(const PtyJob&) = delete;
    PtyJob& operator=(const PtyJob&) = delete;

    pid_t pid() const { return programPid_; }
    // The terminal's side of the pseudo-terminal: what the program writes
    // comes out of it, and what is written to it is typed. -1 once hung up.
    int terminal() const { return master_; }
    // Readable whenever the launcher has news: take it with readEvent().
    int events() const { return events_; }
    void readEvent();

    // Waits until the program has been exec'd, or has ended before: a
    // signal sent from then on meets the program itself, not the launcher's
    // code before the exec, which as in a shell still moves the job to the
    // foreground. False if it has not by `limit`.
    bool waitForExec(std::chrono::milliseconds limit = 2s);

    // Bytes as a user's keys would send them.
    void type(std::string_view bytes);
    // The window's new size, which sends SIGWINCH to the program.
    void resizeTerminal(int rows, int columns);
    // Hands the terminal's foreground to the launcher, as a shell does for
    // `bg`, or back to the program, as for `fg`; the program is not
    // signalled. inForeground() tells when the change has been made.
    void moveToBackground();
    void moveToForeground();
    bool inForeground() const;
    // The terminal window closes: the program's group gets SIGHUP, then the
    // terminal goes away.
    void hangUp();

    bool stopped() const { return stopped_; }
    // How many times the program has stopped so far, and the signal that
    // stopped it last (0 before any stop).
    int stops() const { return stops_; }
    int lastStopSignal() const { return lastStopSignal_; }
    bool ended() const { return waitStatus_.has_value(); }
    // The program's wait status once it has ended; -1 for a launcher that
    // went away without a word.
    std::optional<int> waitStatus() const { return waitStatus_; }
    // Reads only the launcher's news, nothing the program writes, until
    // `done` holds, the program ends or `limit` has passed; returns `done()`.
    bool waitForEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // How many typed bytes the program has not read yet.
    int unreadInput() const;
    // The modes of the terminal now, and as they were before the program ran.
    TerminalModes modes() const;
    const TerminalModes& modesAtStart() const { return modesAtStart_; }
    // What a shell does with a terminal handed back to it: its line editor
    // reads keys one by one, without echo. Once it has read a command line
    // (`fg`), the editor leaves the modes as they were before the program
    // ran.
    void setLineEditorModes();
    void endLineEditing();
    // The shell writes to its terminal, or reads what waits in its input:
    // keys typed, and any answer the terminal gave to a query.
    void shellWrites(std::string_view bytes);
    std::string shellReads();

    // Everything the program has written to standard error so far.
    std::string errorOutput();

private:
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
    TerminalModes modesAtStart_;
    std::string errorText_;
};

}  // namespace pty
