// Runs inside a real terminal window and tries rere there as a user would.
//
// rere runs on a pseudo-terminal of the window's size, and every byte passes
// both ways unchanged: the window answers rere's queries and sends its own
// key sequences, and shows what rere draws. What rere writes is also kept in
// libvterm, a second opinion on what the window should show. The steps come
// from steps.txt and, where this terminal sends a key otherwise, from
// key_forms.txt. For each step the relay asks the driver outside the window
// to press the keys, waits until libvterm shows the step's screen, and then
// asks the driver to read the window's own screen until it shows it too.
// After each run it asks the window itself where its cursor is and which
// keyboard protocol flags it has, and compares the pseudo-terminal's modes
// with those rere found.
//
// usage: terminal_relay [--glyphs ascii] TERMINAL RERE CHANNEL
//   TERMINAL  the terminal's name, as run_terminal.sh takes it: which key
//             forms hold here
//   RERE      the rere to try
//   CHANNEL   where the requests go, one a line (doc/terminal-matrix.md):
//             a FIFO, or a serial port, which is made raw
//   --glyphs ascii  the window shows the fixtures' glyphs as their ASCII
//             stand-ins (a locale without UTF-8)
// The relay's own report goes to the driver as note requests, ending with
// "result: passed" or "result: failed", and then "done".
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/tty/write_all.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/shows_fixture.h"
#include "tests/e2e/vterm_screen.h"
#include "tests/terminals/calibration_screen.h"
#include "tests/terminals/step_list.h"
#include "tests/terminals/window_terminal.h"

namespace {

using namespace std::chrono_literals;
using e2e::Cells;
using e2e::CursorState;
using terminals::cursorQuery;
using terminals::cursorReport;
using terminals::keyboardFlags;
using terminals::keyboardFlagsQuery;
using terminals::PlannedStep;

// Long enough for a terminal that renders in software under a virtual
// display, and for a driver that first spends its own 20 s on a screen that
// did not come.
constexpr std::chrono::milliseconds patience = 60s;
// How long rere may take to draw what a key asks for, once the key is in.
constexpr std::chrono::milliseconds screenPatience = 10s;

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

std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::string position(const std::optional<CursorState>& cursor) {
    if (!cursor) return "none";
    return std::to_string(cursor->row) + ";" + std::to_string(cursor->column);
}

std::string cellsName(Cells cells) { return cells == Cells::drawn ? "drawn" : "all"; }

// The driver outside the window: it takes one request a line and sends
// nothing back.
class Channel {
public:
    explicit Channel(const char* path) : fd_(::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error(std::string("cannot open ") + path);
        // A serial port passes the lines as they are written.
        termios modes{};
        if (::tcgetattr(fd_, &modes) == 0) {
            ::cfmakeraw(&modes);
            ::tcsetattr(fd_, TCSANOW, &modes);
        }
    }
    ~Channel() { ::close(fd_); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    void request(const std::string& line) const { console::tty::writeAll(fd_, line + "\n"); }

private:
    int fd_;
};

// What was seen, as notes to the driver's report, and whether every check
// passed.
class Report {
public:
    explicit Report(const Channel& channel) : channel_(channel) {}

    void note(const std::string& text) const {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) channel_.request("note " + line);
    }

    bool check(bool ok, const std::string& what) {
        if (!ok) {
            note("FAILED: " + what);
            failed_ = true;
        }
        return ok;
    }

    bool passed() const { return !failed_; }

private:
    const Channel& channel_;
    bool failed_ = false;
};

class Relay {
public:
    Relay(const char* rere, const terminals::WindowTerminal& terminal, const Channel& channel,
          Report& report, e2e::Glyphs glyphs)
        : rere_(rere), terminal_(terminal), channel_(channel), report_(report), glyphs_(glyphs) {}

    // The calibration screen, read by a driver that reads pictures.
    void calibrate() const {
        const char* colorTerm = std::getenv("COLORTERM");
        const std::string_view style = colorTerm != nullptr ? colorTerm : "";
        terminal_.write(terminals::calibration::paint(style == "truecolor" || style == "24bit"));
        channel_.request("calibrate");
    }

    // Waits until the driver has done with what the window shows now: it
    // takes the requests in order, so once the space it was asked to press
    // has come, it has read every screen it was asked to before.
    bool driverDone() {
        channel_.request("press space");
        return report_.check(terminal_.awaitKey(' '), "the driver did not press space");
    }

    // False when the run could not even start, and the ones after it cannot
    // either.
    bool run(const terminals::Run& run, const std::vector<PlannedStep>& plan) {
        report_.note("run: " + run.name);
        if (!driverDone()) return false;
        terminal_.write(terminals::calibration::unpaint());
        if (run.flagsPushed) terminal_.write(shellPushesFlags);
        const std::optional<int> flagsBefore = keyboardFlags(terminal_.ask(keyboardFlagsQuery));
        report_.note("  keyboard flags before rere: " + flagsText(flagsBefore));
        if (run.flagsPushed) {
            report_.check(flagsBefore == 1, "the window did not take the flags pushed first");
        }
        runRere(run, plan, flagsBefore);
        if (run.flagsPushed) terminal_.write(shellPopsFlags);
        return true;
    }

private:
    void runRere(const terminals::Run& run, const std::vector<PlannedStep>& plan,
                 const std::optional<int>& flagsBefore) {
        // The same found screen in the window and in libvterm.
        e2e::VtermScreen screen(terminal_.size().ws_row, terminal_.size().ws_col);
        const std::string found =
            e2e::foundScreenBytes(screen.rows(), screen.columns(), run.from.row, run.from.column);
        screen.feed(found);
        terminal_.write(found);
        const std::optional<CursorState> placed = cursorReport(terminal_.ask(cursorQuery));
        if (!report_.check(placed == CursorState{run.from.row, run.from.column},
                           "the window put the cursor at " + position(placed) + ", not " +
                               position(run.from))) {
            return;
        }

        e2e::Launch launch;
        launch.rows = screen.rows();
        launch.columns = screen.columns();
        launch.environment.assign(environ, environ + countEnvironment());
        launch.realTerminal = terminal_.fd();
        e2e::PtySession session(screen, rere_, launch);

        std::string shown;
        for (const PlannedStep& planned : plan) {
            const std::string keys = joined(planned.step.keys);
            if (!planned.pressed) {
                report_.note("  " + keys + ": " + planned.note);
                continue;
            }
            const std::size_t typedBefore = session.relayedInput().size();
            if (!keys.empty()) channel_.request("press " + keys);
            const bool endsRere = planned.shows == terminals::ends;
            if (planned.sendsNothing) awaitNothing(session, typedBefore, planned);
            const bool ok = endsRere ? ended(session, screen, run, planned)
                                     : libvtermShows(session, screen, planned, typedBefore);
            if (keys.empty()) {
                report_.note("  answers to rere's queries: " + visible(session.relayedInput()));
            } else {
                const std::string_view sent =
                    std::string_view(session.relayedInput()).substr(typedBefore);
                report_.note("  " + keys + " sent " + visible(sent) +
                             (planned.note.empty() ? "" : " (" + planned.note + ")"));
            }
            if (endsRere && ok) windowAsRereFoundIt(run, flagsBefore);
            // Even where libvterm does not show the step's screen: what the
            // window shows is the verdict.
            channel_.request("show " + (endsRere ? shown : planned.shows) + " " +
                             cellsName(planned.step.cells));
            if (!ok) return;
            shown = planned.shows;
        }
    }

    // A key the terminal sends nothing for: a while with nothing sent.
    void awaitNothing(e2e::PtySession& session, std::size_t typedBefore,
                      const PlannedStep& planned) {
        constexpr std::chrono::milliseconds settle = 1s;
        const bool sent =
            session.pumpUntil([&] { return session.relayedInput().size() > typedBefore; }, settle);
        report_.check(!sent,
                      describe(planned) + " sent something, where key_forms.txt says nothing");
    }

    // Waits until libvterm shows the step's screen.
    // The wait counts from the key's first byte: before it, the driver may
    // still be reading the screen before.
    bool libvtermShows(e2e::PtySession& session, const e2e::VtermScreen& screen,
                       const PlannedStep& planned, std::size_t typedBefore) {
        const e2e::Compared compared{.cells = planned.step.cells, .glyphs = glyphs_};
        const auto showsIt = [&] {
            return bool(e2e::showsFixture(screen, planned.shows, compared));
        };
        session.pumpUntil([&] { return showsIt() || session.relayedInput().size() > typedBefore; },
                          patience);
        const bool shown = session.pumpUntil(showsIt, screenPatience);
        if (!shown) {
            std::string why = e2e::showsFixture(screen, planned.shows, compared).message();
            if (session.ended()) why = "rere has ended: " + session.errorOutput() + "\n" + why;
            report_.check(false, "after " + describe(planned) + ", libvterm shows no " +
                                     planned.shows + ": " + why);
        }
        return shown;
    }

    // Waits for the key that ends rere: nothing changes on the screen, and
    // the pseudo-terminal is as rere found it.
    bool ended(e2e::PtySession& session, const e2e::VtermScreen& screen, const terminals::Run& run,
               const PlannedStep& planned) {
        const std::vector<e2e::Cell> before = screen.snapshot();
        const std::optional<int> status = session.waitForEnd(patience);
        if (!report_.check(status.has_value(), "still running after " + describe(planned))) {
            return false;
        }
        report_.check(WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
                      "ended with wait status " + std::to_string(*status));
        report_.check(screen.snapshot() == before, "the end changed cells on the screen");
        report_.check(
            screen.cursor() == run.to,
            "rere left the cursor at " + position(screen.cursor()) + ", not " + position(run.to));
        report_.check(session.modes() == session.modesAtStart(),
                      "the terminal's modes are not as rere found them");
        return true;
    }

    // The window itself, asked where its cursor is and which keyboard flags
    // it has.
    void windowAsRereFoundIt(const terminals::Run& run, const std::optional<int>& flagsBefore) {
        const std::string answers =
            terminal_.ask(std::string(cursorQuery) + std::string(keyboardFlagsQuery));
        const std::optional<CursorState> atEnd = cursorReport(answers);
        report_.check(
            atEnd == CursorState{run.to.row, run.to.column},
            "the window reports its cursor at " + position(atEnd) + ", not " + position(run.to));
        const std::optional<int> flagsAfter = keyboardFlags(answers);
        report_.check(flagsAfter == flagsBefore, "keyboard flags " + flagsText(flagsAfter) +
                                                     " after rere, " + flagsText(flagsBefore) +
                                                     " before");
        report_.note("  at the end the window answers " + visible(answers));
    }

    static std::string describe(const PlannedStep& planned) {
        return "steps.txt:" + std::to_string(planned.step.line) + " (" + joined(planned.step.keys) +
               ")";
    }

    static std::size_t countEnvironment() {
        std::size_t count = 0;
        while (environ[count] != nullptr) ++count;
        return count;
    }

    static std::string flagsText(const std::optional<int>& flags) {
        return flags ? std::to_string(*flags) : "none (no protocol)";
    }

    const char* rere_;
    const terminals::WindowTerminal& terminal_;
    const Channel& channel_;
    Report& report_;
    e2e::Glyphs glyphs_;
};

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--glyphs ascii] TERMINAL RERE CHANNEL\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    e2e::Glyphs glyphs = e2e::Glyphs::unicode;
    if (argc > 2 && std::string_view(argv[1]) == "--glyphs") {
        if (std::string_view(argv[2]) != "ascii") return usage(argv[0]);
        glyphs = e2e::Glyphs::asciiStandIns;
        first = 3;
    }
    if (argc - first != 3) return usage(argv[0]);
    const char* terminalName = argv[first];
    const char* rere = argv[first + 1];
    try {
        const Channel channel(argv[first + 2]);
        Report report(channel);
        try {
            const std::vector<terminals::Run> runs = terminals::readSteps();
            const terminals::KeyForms forms = terminals::readKeyForms(terminalName);
            const terminals::WindowTerminal terminal(patience);
            const winsize size = terminal.settledSize();
            report.note("terminal: " + std::string(terminalName));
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
                Relay relay(rere, terminal, channel, report, glyphs);
                relay.calibrate();
                bool going = true;
                for (const terminals::Run& run : runs) {
                    if (run.flagsPushed && !hasProtocol) {
                        report.note("run: " + run.name + ": not here, with no keyboard protocol");
                    } else if (going) {
                        going = relay.run(run, terminals::planRun(run, forms));
                    }
                }
                // The window stays until the driver has read its last screen.
                if (going) relay.driverDone();
            }
        } catch (const std::exception& error) {
            report.check(false, error.what());
        }
        report.note(report.passed() ? "result: passed" : "result: failed");
        channel.request("done");
        return report.passed() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
