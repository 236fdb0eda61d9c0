// Runs inside a real terminal window and tries rere there as a user would.
//
// rere runs on a pseudo-terminal of the window's size, and every byte passes
// both ways unchanged: the window answers rere's queries and sends its own
// key sequences, and shows what rere draws. What rere writes is also kept in
// libvterm, whose screen is compared with the whole-screen fixtures after
// each key. The keys are pressed from outside the window, by the driver
// (run_terminal.sh), which this program asks for each one on a FIFO. After
// ESC the window itself is asked where its cursor is and which keyboard
// protocol flags it has, and the pseudo-terminal's modes are compared with
// those rere found.
//
// usage: terminal_relay RERE KEY_FIFO REPORT
// Writes what it saw and each failed check to REPORT, which ends with the
// line "result: passed" or "result: failed"; asks for a key by writing
// "press NAME" to KEY_FIFO, and writes "done" there at the end.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/milliseconds_until.h"
#include "console/tty/write_all.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/shows_fixture.h"
#include "tests/e2e/vterm_screen.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using e2e::Cells;
using e2e::CursorState;

// Long enough for a terminal that renders in software under a virtual
// display, and for a multiplexer's own ESC wait.
constexpr std::chrono::milliseconds patience = 20s;

// Asked after every query, so that the answers are known to be complete
// once the terminal's answer to this one has come: terminals answer in order.
constexpr std::string_view primaryAttributesQuery = "\x1b[c";
constexpr std::string_view cursorQuery = "\x1b[6n";
constexpr std::string_view keyboardFlagsQuery = "\x1b[?u";
// What a shell that uses the keyboard protocol itself would push first.
constexpr std::string_view shellPushesFlags = "\x1b[>1u";
constexpr std::string_view shellPopsFlags = "\x1b[<u";

// Bytes as a C string literal writes them: what a terminal sent, readable.
std::string visible(std::string_view bytes) {
    std::string shown = "\"";
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code > 0x20 && code < 0x7f && byte != '\\' && byte != '"') {
            shown += byte;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
            shown += escaped;
        }
    }
    return shown + "\"";
}

// The window's terminal, raw while this program runs, so that bytes pass
// unchanged both ways; its modes come back at the end.
class RealTerminal {
public:
    RealTerminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (fd_ < 0 || ::tcgetattr(fd_, &found_) != 0) throw std::runtime_error("no terminal");
        termios raw = found_;
        ::cfmakeraw(&raw);
        if (::tcsetattr(fd_, TCSAFLUSH, &raw) != 0) throw std::runtime_error("no raw mode");
    }
    ~RealTerminal() {
        ::tcsetattr(fd_, TCSAFLUSH, &found_);
        ::close(fd_);
    }
    RealTerminal(const RealTerminal&) = delete;
    RealTerminal& operator=(const RealTerminal&) = delete;

    int fd() const { return fd_; }

    winsize size() const {
        winsize size{};
        ::ioctl(fd_, TIOCGWINSZ, &size);
        return size;
    }

    // The window's size once it is 80x25, or as it is after a few seconds:
    // some terminals start at another size and take theirs a moment later
    // (foot, once it knows the output's DPI).
    winsize settledSize() const {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        winsize now = size();
        while ((now.ws_col != 80 || now.ws_row != 25) &&
               std::chrono::steady_clock::now() < deadline) {
            ::poll(nullptr, 0, 50);
            now = size();
        }
        return now;
    }

    void write(std::string_view bytes) const { console::tty::writeAll(fd_, bytes); }

    // Sends `queries` and returns what the terminal answers to them, up to
    // its answer to the primary attributes query sent after them; empty if
    // that does not come.
    std::string ask(std::string_view queries) const {
        write(std::string(queries) + std::string(primaryAttributesQuery));
        static const std::regex lastAnswer("\x1b\\[\\?[0-9;]*c$");
        std::string answers;
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!std::regex_search(answers, lastAnswer)) {
            pollfd readable{fd_, POLLIN, 0};
            const int ready = ::poll(&readable, 1, console::millisecondsUntil(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return {};
            char bytes[256];
            const ssize_t count = ::read(fd_, bytes, sizeof bytes);
            if (count <= 0) return {};
            answers.append(bytes, static_cast<std::size_t>(count));
        }
        return answers;
    }

private:
    int fd_;
    termios found_{};
};

std::optional<int> keyboardFlags(const std::string& answers) {
    static const std::regex flags("\x1b\\[\\?([0-9]+)u");
    std::smatch found;
    if (!std::regex_search(answers, found, flags)) return std::nullopt;
    return std::stoi(found[1]);
}

std::optional<CursorState> cursorReport(const std::string& answers) {
    static const std::regex report("\x1b\\[([0-9]+);([0-9]+)R");
    std::smatch found;
    if (!std::regex_search(answers, found, report)) return std::nullopt;
    return CursorState{.row = std::stoi(found[1]), .column = std::stoi(found[2])};
}

std::string position(const std::optional<CursorState>& cursor) {
    if (!cursor) return "none";
    return std::to_string(cursor->row) + ";" + std::to_string(cursor->column);
}

// What was seen, in lines, and whether every check passed.
class Report {
public:
    explicit Report(const char* path) : out_(path) {
        if (!out_) throw std::runtime_error(std::string("cannot write ") + path);
    }

    void note(const std::string& line) { out_ << line << "\n" << std::flush; }

    bool check(bool ok, const std::string& what) {
        if (!ok) {
            note("FAILED: " + what);
            failed_ = true;
        }
        return ok;
    }

    bool passed() const { return !failed_; }

private:
    std::ofstream out_;
    bool failed_ = false;
};

// The driver outside the window, which presses the keys.
class KeyPresser {
public:
    explicit KeyPresser(const char* fifo) : fd_(::open(fifo, O_WRONLY | O_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error(std::string("cannot open ") + fifo);
    }
    ~KeyPresser() {
        console::tty::writeAll(fd_, "done\n");
        ::close(fd_);
    }
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;

    void press(std::string_view key) const {
        console::tty::writeAll(fd_, "press " + std::string(key) + "\n");
    }

private:
    int fd_;
};

struct Step {
    std::string_view key;
    const char* fixture;
};

// A page, Alt+letter and Ctrl+C back to the menu (so neither was taken for
// ESC nor for the letter alone), F7, Home (whose sequence differs most
// between terminal families), PgUp and the whole walkthrough. Each screen
// differs from the one before, so each wait sees its own key's work; each
// page is opened from the menu, as its fixture was.
// clang-format off
constexpr Step steps[] = {
    {"c",      "page_c"},
    {"alt+a",  "start"},
    {"F7",     "page_a"},
    {"ctrl+c", "start"},
    {"Home",   "page_g"},
    {"space",  "start"},
    {"PgUp",   "walkthrough_1"},
    {"space",  "walkthrough_2"},
    {"space",  "walkthrough_3"},
    {"space",  "walkthrough_4"},
};
// clang-format on

struct Run {
    const char* name;
    // Where the cursor is when rere starts; on the last row rere scrolls
    // first, and the keys' screens are then compared only in the cells it
    // draws, as their fixtures were drawn over the screen unscrolled.
    int row;
    int column;
    CursorState atEnd;
    bool shellPushedFlags;
};

class Relay {
public:
    Relay(const char* rere, const RealTerminal& terminal, const KeyPresser& keys, Report& report)
        : rere_(rere), terminal_(terminal), keys_(keys), report_(report) {}

    void run(const Run& run) {
        report_.note(std::string("run: ") + run.name);
        if (run.shellPushedFlags) terminal_.write(shellPushesFlags);
        const std::optional<int> flagsBefore = keyboardFlags(terminal_.ask(keyboardFlagsQuery));
        report_.note("  keyboard flags before rere: " + flagsText(flagsBefore));
        if (run.shellPushedFlags) {
            report_.check(flagsBefore == 1, "the window did not take the flags pushed first");
        }
        runRere(run, flagsBefore);
        if (run.shellPushedFlags) terminal_.write(shellPopsFlags);
    }

private:
    void runRere(const Run& run, const std::optional<int>& flagsBefore) {
        // The same found screen in the window and in libvterm.
        e2e::VtermScreen screen(terminal_.size().ws_row, terminal_.size().ws_col);
        const std::string found =
            e2e::foundScreenBytes(screen.rows(), screen.columns(), run.row, run.column);
        screen.feed(found);
        terminal_.write(found);
        const std::optional<CursorState> placed = cursorReport(terminal_.ask(cursorQuery));
        if (!report_.check(placed == CursorState{run.row, run.column},
                           "the window put the cursor at " + position(placed) + ", not " +
                               position(CursorState{run.row, run.column}))) {
            return;
        }

        e2e::Launch launch;
        launch.rows = screen.rows();
        launch.columns = screen.columns();
        launch.environment.assign(environ, environ + countEnvironment());
        launch.realTerminal = terminal_.fd();
        e2e::PtySession session(screen, rere_, std::move(launch));

        const bool scrolls = run.row == screen.rows();
        const char* firstScreen = scrolls ? "start_scrolled" : "start";
        const bool started = waitFor(session, screen, "the start", firstScreen, Cells::all);
        report_.note("  answers to rere's queries: " + visible(session.relayedInput()));
        if (!started) return;
        for (const Step& step : steps) {
            const std::size_t typedBefore = session.relayedInput().size();
            keys_.press(step.key);
            const bool shown = waitFor(session, screen, step.key, step.fixture,
                                       scrolls ? Cells::drawn : Cells::all);
            noteSent(step.key, session, typedBefore);
            if (!shown) return;
        }

        const std::vector<e2e::Cell> beforeEsc = screen.snapshot();
        const std::size_t typedBefore = session.relayedInput().size();
        keys_.press("Escape");
        const std::optional<int> status = session.waitForEnd(patience);
        noteSent("Escape", session, typedBefore);
        if (!report_.check(status.has_value(), "still running after Escape")) return;
        report_.check(WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
                      "ended with wait status " + std::to_string(*status));
        report_.check(screen.snapshot() == beforeEsc, "the end changed cells on the screen");
        report_.check(screen.cursor() == run.atEnd, "rere left the cursor at " +
                                                        position(screen.cursor()) + ", not " +
                                                        position(run.atEnd));
        report_.check(session.modes() == session.modesAtStart(),
                      "the terminal's modes are not as rere found them");

        const std::string answers =
            terminal_.ask(std::string(cursorQuery) + std::string(keyboardFlagsQuery));
        const std::optional<CursorState> atEnd = cursorReport(answers);
        report_.check(
            atEnd == CursorState{run.atEnd.row, run.atEnd.column},
            "the window reports its cursor at " + position(atEnd) + ", not " + position(run.atEnd));
        const std::optional<int> flagsAfter = keyboardFlags(answers);
        report_.check(flagsAfter == flagsBefore, "keyboard flags " + flagsText(flagsAfter) +
                                                     " after rere, " + flagsText(flagsBefore) +
                                                     " before");
        report_.note("  at the end the window answers " + visible(answers));
    }

    static std::size_t countEnvironment() {
        std::size_t count = 0;
        while (environ[count] != nullptr) ++count;
        return count;
    }

    void noteSent(std::string_view key, const e2e::PtySession& session, std::size_t typedBefore) {
        const std::string_view sent = std::string_view(session.relayedInput()).substr(typedBefore);
        report_.note("  " + std::string(key) + " sent " + visible(sent));
    }

    static std::string flagsText(const std::optional<int>& flags) {
        return flags ? std::to_string(*flags) : "none (no protocol)";
    }

    bool waitFor(e2e::PtySession& session, e2e::VtermScreen& screen, std::string_view after,
                 const char* fixture, Cells cells) {
        const e2e::Compared compared{.cells = cells};
        const bool shown = session.pumpUntil(
            [&] { return bool(e2e::showsFixture(screen, fixture, compared)); }, patience);
        if (!shown) {
            std::string why = e2e::showsFixture(screen, fixture, compared).message();
            if (session.ended()) why = "rere has ended\n" + why;
            report_.check(false, "after " + std::string(after) + ", no " + fixture + ": " + why);
        }
        return shown;
    }

    const char* rere_;
    const RealTerminal& terminal_;
    const KeyPresser& keys_;
    Report& report_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RERE KEY_FIFO REPORT\n", argv[0]);
        return 2;
    }
    try {
        Report report(argv[3]);
        try {
            const RealTerminal terminal;
            const KeyPresser keys(argv[2]);
            const winsize size = terminal.settledSize();
            report.note("window: " + std::to_string(size.ws_col) + "x" +
                        std::to_string(size.ws_row));
            const std::string attributes = terminal.ask("");
            const bool hasProtocol = keyboardFlags(terminal.ask(keyboardFlagsQuery)).has_value();
            for (const char* name : {"TERM", "COLORTERM"}) {
                const char* value = std::getenv(name);
                report.note(std::string(name) + ": " + (value ? value : "(unset)"));
            }
            report.note("primary attributes: " + visible(attributes));
            report.note(std::string("keyboard protocol: ") + (hasProtocol ? "yes" : "no"));
            if (report.check(size.ws_col == 80 && size.ws_row == 25, "the window is not 80x25")) {
                Relay relay(argv[1], terminal, keys, report);
                relay.run({"mid-screen", 12, 30, {23, 1, true}, false});
                relay.run({"on row 25", 25, 1, {25, 1, true}, false});
                if (hasProtocol) {
                    relay.run({"mid-screen, flags pushed first", 12, 30, {23, 1, true}, true});
                }
            }
        } catch (const std::exception& error) {
            report.check(false, error.what());
        }
        report.note(report.passed() ? "result: passed" : "result: failed");
        return report.passed() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
