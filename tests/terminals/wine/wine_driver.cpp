// Tries rere.exe in wine's console as the terminal matrix tries rere in a
// terminal (doc/terminal-matrix.md), and judges it by what the console
// itself holds.
//
// rere.exe runs under wine in a tmux pane, over the found screen that
// over_found_screen puts into the console first. The keys of each step of
// steps.txt are typed into the pane from outside with tmux send-keys, which
// wine's console turns into key records, as wine gets keys from any
// terminal; where wine's console takes a key otherwise, key_forms.txt says
// so in its rows for "wine". After each step console_reader reads the
// console's own cells with ReadConsoleOutputW, and the dump is compared
// with the step's fixture as screen_check compares it. rere.exe talks to
// the console, not to a byte stream, so there is no relay: this driver
// reads the step list itself. What wine drew of the console into the pane
// (capture-pane) goes to the report beside it, as a second opinion.
//
// usage: wine_driver PROGRAMS TOOLS WORK REPORT
//   PROGRAMS  the cross-built programs' folder: rere.exe there, and
//             over_found_screen.exe and console_reader.exe in tests/windows
//   TOOLS     the folder of the matrix's tools (read_screen)
//   WORK      a folder of the driver's own
//   REPORT    where the report goes
// wine runs in the prefix that WINEPREFIX names, whose server is started.
// Exits 0 when every step showed its screen and every run ended as it
// should.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/shows_fixture.h"
#include "tests/terminals/screen_dump.h"
#include "tests/terminals/step_list.h"
#include "tests/windows/e2e/host_command.h"
#include "tests/windows/e2e/tmux_pane.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using rere::windows_e2e::runCommand;
using rere::windows_e2e::TmuxPane;
using terminals::DumpedScreen;
using terminals::PlannedStep;

// As long as the other drivers wait for a screen.
constexpr auto showPatience = 20s;
// The first program in a fresh prefix waits for wine's services to start.
constexpr auto startPatience = 60s;

std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::string position(const e2e::CursorState& cursor) {
    return std::to_string(cursor.row) + ";" + std::to_string(cursor.column);
}

// The names tmux's send-keys takes for the matrix's key names.
std::string tmuxKeyName(const std::string& key) {
    static const std::map<std::string, std::string, std::less<>> named = {
        {"space", "Space"}, {"PgUp", "PPage"},           {"ctrl+c", "C-c"},
        {"alt+a", "M-a"},   {"alt+bracketright", "M-]"},
    };
    if (const auto found = named.find(key); found != named.end()) return found->second;
    for (const auto& [modifier, prefix] :
         {std::pair{"ctrl+", "C-"}, std::pair{"alt+", "M-"}, std::pair{"shift+", "S-"}}) {
        if (key.starts_with(modifier))
            return prefix + key.substr(std::string_view(modifier).size());
    }
    return key;
}

// The report, kept as it grows, and whether every check passed.
class Report {
public:
    explicit Report(std::string path) : path_(std::move(path)) {}

    void note(const std::string& text) {
        lines_ += text + "\n";
        std::ofstream(path_) << lines_;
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
    std::string path_;
    std::string lines_;
    bool failed_ = false;
};

// The programs the driver runs, and its own folder.
struct Paths {
    std::string rere;
    std::string overFoundScreen;
    std::string consoleReader;
    std::string readScreen;
    std::string work;
};

// A path of this machine as a Windows program under wine names it.
std::string onDriveZ(const std::string& path) { return "Z:" + path; }

// rere.exe on wine's console in a pane of its own, started with the cursor
// at `from`; the pane and everything in it end with the object.
class WineConsole {
public:
    WineConsole(const Paths& paths, const e2e::CursorState& from)
        : paths_(paths), hold_(paths.work + "/hold.txt") {
        std::remove(hold_.c_str());
        pane_ = std::make_unique<TmuxPane>(
            80, 25,
            std::vector<std::string>{"wine", paths.overFoundScreen, "--hold", onDriveZ(hold_),
                                     std::to_string(from.row), std::to_string(from.column),
                                     onDriveZ(paths.rere)});
    }

    // The Windows process id whose console a reader attaches to, once the
    // found screen shows; none if that does not come.
    std::optional<unsigned long> start() {
        pid_ = held("pid", startPatience);
        return pid_;
    }

    void press(const std::vector<std::string>& keys) {
        std::vector<std::string> names(keys.size());
        std::ranges::transform(keys, names.begin(), tmuxKeyName);
        pane_->sendKeys(names);
    }

    // rere.exe's exit status, once it has ended.
    std::optional<unsigned long> exitStatus() { return held("status", showPatience); }

    // What the console holds now, or none with what went wrong.
    std::optional<DumpedScreen> read(std::string& why) const {
        const std::string dump = paths_.work + "/console.txt";
        const rere::windows_e2e::Finished read =
            runCommand({"wine", paths_.consoleReader, std::to_string(*pid_), onDriveZ(dump)});
        if (read.status != 0) {
            why = "console_reader failed: " + read.errors;
            return std::nullopt;
        }
        return parsed(dump, why);
    }

    // What wine drew of the console into the pane.
    std::optional<DumpedScreen> readPane(std::string& why) const {
        const std::string capture = paths_.work + "/capture.txt";
        const std::string dump = paths_.work + "/pane.txt";
        std::ofstream(capture, std::ios::binary) << pane_->capture();
        const rere::windows_e2e::Finished read =
            runCommand({paths_.readScreen, "pane", capture, dump});
        if (read.status != 0) {
            why = "read_screen failed: " + read.errors;
            return std::nullopt;
        }
        return parsed(dump, why);
    }

private:
    static std::optional<DumpedScreen> parsed(const std::string& dump, std::string& why) {
        try {
            return terminals::readDump(dump);
        } catch (const std::exception& error) {
            why = error.what();
            return std::nullopt;
        }
    }

    // The number over_found_screen --hold wrote after `word`, waiting up to
    // `patience` for it.
    std::optional<unsigned long> held(const std::string& word,
                                      std::chrono::seconds patience) const {
        const auto giveUp = Clock::now() + patience;
        do {
            std::ifstream in(hold_);
            std::string said;
            unsigned long number = 0;
            while (in >> said >> number) {
                if (said == word) return number;
            }
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < giveUp);
        return std::nullopt;
    }

    const Paths& paths_;
    std::string hold_;
    std::unique_ptr<TmuxPane> pane_;
    std::optional<unsigned long> pid_;
};

// What wine drew of the console into the pane, against what the console
// holds: cells whose background the pane lost to the terminal's default,
// cells in the terminal's default colours where the console holds light
// grey or black (wine sends light grey as the default foreground), and
// any others.
std::string paneDifferences(const DumpedScreen& console, const DumpedScreen& pane) {
    const auto sameOrDefault = [](int shown, int held, int standsFor) {
        return shown == held || (shown == e2e::defaultColor && held == standsFor);
    };
    int lostBackground = 0;
    int inDefaultColors = 0;
    int other = 0;
    for (int row = 1; row <= console.rows(); ++row) {
        for (int column = 1; column <= console.columns(); ++column) {
            const e2e::Cell held = console.cell(row, column);
            const e2e::Cell shown = pane.cell(row, column);
            if (held == shown) continue;
            const bool likeHeld =
                shown.glyph == held.glyph && sameOrDefault(shown.foreground, held.foreground, 7);
            if (likeHeld && sameOrDefault(shown.background, held.background, 0)) {
                ++inDefaultColors;
            } else if (likeHeld && shown.background == e2e::defaultColor) {
                ++lostBackground;
            } else {
                ++other;
            }
        }
    }
    std::vector<std::string> parts;
    if (lostBackground > 0) {
        parts.push_back(std::to_string(lostBackground) + " cells without their background");
    }
    if (inDefaultColors > 0) {
        parts.push_back(std::to_string(inDefaultColors) +
                        " in the default colours for light grey or black");
    }
    if (other > 0) parts.push_back(std::to_string(other) + " otherwise");
    if (parts.empty()) return "the pane shows it too";
    std::string said = "the pane shows ";
    for (std::size_t part = 0; part < parts.size(); ++part) {
        said += (part == 0 ? "" : part + 1 == parts.size() ? " and " : ", ") + parts[part];
    }
    return said;
}

class Driver {
public:
    Driver(const Paths& paths, Report& report) : paths_(paths), report_(report) {}

    void run(const terminals::Run& run, const std::vector<PlannedStep>& plan) {
        report_.note("run: " + run.name);
        WineConsole console(paths_, run.from);
        if (!report_.check(console.start().has_value(), "rere.exe did not start in the pane")) {
            return;
        }
        std::string shown;
        for (const PlannedStep& planned : plan) {
            const std::string keys = planned.step.keys.empty() ? "-" : joined(planned.step.keys);
            if (!planned.pressed) {
                report_.note("  " + keys + ": " + planned.note);
                continue;
            }
            if (!planned.step.keys.empty()) console.press(planned.step.keys);
            const bool ok = planned.shows == terminals::ends
                                ? ended(console, run, planned, shown)
                                : shows(console, planned.shows, planned.step.cells, keys);
            if (!planned.note.empty()) report_.note("    (" + planned.note + ")");
            if (!ok) return;
            shown = planned.shows;
        }
    }

private:
    // Reads the console until it shows `fixture` or showPatience passes.
    bool shows(const WineConsole& console, const std::string& fixture, e2e::Cells cells,
               const std::string& keys) {
        const e2e::Compared compared{.cells = cells};
        const auto giveUp = Clock::now() + showPatience;
        std::string why;
        for (;;) {
            const std::optional<DumpedScreen> held = console.read(why);
            if (held) {
                const ::testing::AssertionResult same = e2e::showsFixture(*held, fixture, compared);
                if (same) {
                    std::string line = "  " + keys;
                    line += ": shows " + fixture;
                    line += "; " + secondOpinion(console, *held);
                    report_.note(line);
                    return true;
                }
                why = same.message();
            }
            if (Clock::now() > giveUp) {
                std::string failure = "after " + keys;
                failure += ", the console does not show " + fixture;
                failure += "\n" + why;
                return report_.check(false, failure);
            }
            std::this_thread::sleep_for(50ms);
        }
    }

    // The key that ends rere.exe: status 0, the screen as the step before
    // left it, the cursor shown where the run says.
    bool ended(WineConsole& console, const terminals::Run& run, const PlannedStep& planned,
               const std::string& before) {
        const std::string keys = joined(planned.step.keys);
        const std::optional<unsigned long> status = console.exitStatus();
        if (!report_.check(status.has_value(), "rere.exe still runs after " + keys)) return false;
        report_.check(*status == 0, "rere.exe ended with status " + std::to_string(*status));
        std::string why;
        const std::optional<DumpedScreen> held = console.read(why);
        if (!report_.check(held.has_value(), why)) return false;
        const ::testing::AssertionResult same =
            e2e::showsFixture(*held, before, {.cells = planned.step.cells});
        report_.check(bool(same),
                      "the end changed the screen from " + before + "\n" + same.message());
        const e2e::CursorState expected{
            .row = run.to.row, .column = run.to.column, .visible = true};
        report_.check(held->cursor == expected,
                      "rere.exe left the cursor at " +
                          (held->cursor ? position(*held->cursor) +
                                              (held->cursor->visible ? " shown" : " hidden")
                                        : std::string("none")) +
                          ", not " + position(expected) + " shown");
        report_.note("  " + keys + ": ends with status " + std::to_string(*status) +
                     ", the cursor at " + position(expected) + "; " +
                     secondOpinion(console, *held));
        return true;
    }

    std::string secondOpinion(const WineConsole& console, const DumpedScreen& held) const {
        std::string why;
        const std::optional<DumpedScreen> pane = console.readPane(why);
        return pane ? paneDifferences(held, *pane) : "the pane cannot be read: " + why;
    }

    const Paths& paths_;
    Report& report_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PROGRAMS TOOLS WORK REPORT\n", argv[0]);
        return 2;
    }
    const std::string programs = argv[1];
    const Paths paths{.rere = programs + "/rere.exe",
                      .overFoundScreen = programs + "/tests/windows/over_found_screen.exe",
                      .consoleReader = programs + "/tests/windows/console_reader.exe",
                      .readScreen = std::string(argv[2]) + "/read_screen",
                      .work = argv[3]};
    Report report(argv[4]);
    try {
        report.note("terminal: wine");
        report.note("wine: " + runCommand({"wine", "--version"}).output);
        const std::vector<terminals::Run> runs = terminals::readSteps();
        const terminals::KeyForms forms = terminals::readKeyForms("wine");
        Driver driver(paths, report);
        for (const terminals::Run& run : runs) {
            if (run.flagsPushed) {
                report.note("run: " + run.name + ": not here, with no keyboard protocol");
            } else {
                driver.run(run, terminals::planRun(run, forms));
            }
        }
    } catch (const std::exception& error) {
        report.check(false, error.what());
    }
    report.note(report.passed() ? "result: passed" : "result: failed");
    return report.passed() ? 0 : 1;
}
