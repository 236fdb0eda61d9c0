/*
 * Reads two text formats, the runs of steps and each terminal's key forms, and merges them into a
 * plan for one terminal. Both parsers split their text with the same line reader, so `#` comments
 * and line numbers in errors work alike, and both throw at the first bad line. planRun then walks
 * one run beside one terminal's forms. It relies on the shape parseSteps enforces: a run opens
 * with a keyless step and closes with the one that ends rere.
 */
#include "tests/terminals/step_list.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/test_data.h"

namespace terminals {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

// Each line of `text` that is not empty or a comment, without the comment
// that may end it, with its number.
struct Line {
    int number;
    std::string text;
    std::string comment;
};

std::vector<Line> lines(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<Line> found;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any line is skipped, so an error names the line's place in the whole
        // text.
        ++number;
        std::string comment;
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) {
            comment = line.substr(hash + 1);
            // When only spaces follow the `#`, find_first_not_of gives npos and erase clears the
            // string, so parseKeyForms refuses the line as having no comment.
            comment.erase(0, comment.find_first_not_of(' '));
            line.erase(hash);
        }
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        found.push_back({number, line, comment});
    }
    return found;
}

[[noreturn]] void fail(std::string_view name, int line, const std::string& what) {
    throw std::runtime_error(std::string(name) + ":" + std::to_string(line) + ": " + what);
}

// Rows and columns count from 1. The stream must be at its end after the second number: `12;40`
// passes, `12;40x` stops at the x and is refused, and so are `12,40` and `0;5`.
e2e::CursorState position(std::string_view name, int line, const std::string& text) {
    int row = 0;
    int column = 0;
    char semicolon = 0;
    std::istringstream in(text);
    if (!(in >> row >> semicolon >> column) || semicolon != ';' || !in.eof() || row < 1 ||
        column < 1) {
        fail(name, line, "expected ROW;COLUMN, not " + text);
    }
    return {.row = row, .column = column, .visible = true};
}

bool isFunctionKey(std::string_view name) {
    if (name.size() < 2 || name[0] != 'F') return false;
    const std::string_view number = name.substr(1);
    static constexpr std::array<std::string_view, 12> numbers = {"1", "2", "3", "4",  "5",  "6",
                                                                 "7", "8", "9", "10", "11", "12"};
    return std::ranges::find(numbers, number) != numbers.end();
}

}  // namespace

bool isKeyName(std::string_view name) {
    static constexpr std::array<std::string_view, 9> named = {
        "space", "Escape", "Home", "Up", "PgUp", "Left", "ctrl+c", "alt+a", "alt+bracketright"};
    static constexpr std::array<std::string_view, 3> modifiers = {"ctrl+", "alt+", "shift+"};
    if (name.size() == 1) {
        return (name[0] >= 'a' && name[0] <= 'k') || (name[0] >= 'A' && name[0] <= 'K');
    }
    if (std::ranges::find(named, name) != named.end() || isFunctionKey(name)) return true;
    // Takes one modifier, and only before F1 to F12: cutting `ctrl+` from `ctrl+alt+F1` leaves
    // `alt+F1`, which is no function key. Other combinations must stand in `named`.
    return std::ranges::any_of(modifiers, [name](std::string_view modifier) {
        return name.starts_with(modifier) && isFunctionKey(name.substr(modifier.size()));
    });
}

std::vector<Run> parseSteps(std::string_view text, std::string_view name) {
    std::vector<Run> runs;
    for (const Line& line : lines(text)) {
        const std::vector<std::string> fields = words(line.text);
        if (fields.front() == "run") {
            if (fields.size() < 4 || fields.size() > 5 ||
                (fields.size() == 5 && fields[4] != "flags-pushed")) {
                fail(name, line.number, "expected run NAME FROM TO [flags-pushed]");
            }
            runs.push_back({.name = fields[1],
                            .from = position(name, line.number, fields[2]),
                            .to = position(name, line.number, fields[3]),
                            .flagsPushed = fields.size() == 5,
                            .steps = {}});
            continue;
        }
        if (runs.empty()) fail(name, line.number, "a step before the first run");
        if (fields.size() < 3) fail(name, line.number, "expected KEY... FIXTURE CELLS");
        // The last two words are the fixture and the cells, and those before them are keys: `a b
        // menu all` presses a and b in one step, then expects menu. With three words or more there
        // is at least one key.
        Step step{.keys = {fields.begin(), fields.end() - 2},
                  .fixture = fields[fields.size() - 2],
                  .cells = e2e::Cells::all,
                  .line = line.number};
        if (fields.back() == "drawn") {
            step.cells = e2e::Cells::drawn;
        } else if (fields.back() != "all") {
            fail(name, line.number, "cells are all or drawn, not " + fields.back());
        }
        // A lone `-` becomes an empty key list before the key names are checked, because isKeyName
        // does not take `-`. From here on, no keys means the run's first step.
        if (step.keys == std::vector<std::string>{"-"}) {
            if (!runs.back().steps.empty())
                fail(name, line.number, "only a run's first step has no key");
            step.keys.clear();
        } else if (runs.back().steps.empty()) {
            fail(name, line.number, "a run starts with the screen rere starts with, keys -");
        }
        for (const std::string& key : step.keys) {
            if (!isKeyName(key)) fail(name, line.number, "no such key: " + key);
        }
        if (step.keys.empty() && step.endsRere())
            fail(name, line.number, "rere cannot end unpressed");
        // Together with the check after the loop, this makes `ends` occur exactly once in a run,
        // as its last step.
        if (!runs.back().steps.empty() && runs.back().steps.back().endsRere()) {
            fail(name, line.number, "a step after rere has ended");
        }
        runs.back().steps.push_back(step);
    }
    // Which step is a run's last is known only once all the text is read. This also refuses a run
    // without steps, so planRun can use steps.back().
    for (const Run& run : runs) {
        if (run.steps.empty() || !run.steps.back().endsRere()) {
            throw std::runtime_error(std::string(name) + ": run " + run.name +
                                     " does not end rere");
        }
    }
    return runs;
}

std::vector<Run> readSteps() {
    const std::string path = rere::testing::testDataPath("terminals/steps.txt");
    return parseSteps(readFile(path), path);
}

std::map<std::string, KeyForms, std::less<>> parseKeyForms(std::string_view text,
                                                           std::string_view name) {
    std::map<std::string, KeyForms, std::less<>> forms;
    for (const Line& line : lines(text)) {
        const std::vector<std::string> fields = words(line.text);
        if (fields.size() != 3) fail(name, line.number, "expected TERMINAL KEY SHOWS # SENDS");
        if (!isKeyName(fields[1])) fail(name, line.number, "no such key: " + fields[1]);
        if (line.comment.empty()) fail(name, line.number, "say after # what the terminal sends");
        // emplace keeps a form that is already there and returns false, so one terminal cannot
        // have two forms of a key, while two terminals can each have their own.
        if (!forms[fields[0]].emplace(fields[1], KeyForm{fields[2], line.comment}).second) {
            fail(name, line.number, "a second form of " + fields[1]);
        }
    }
    return forms;
}

// A terminal with no line in the file gets an empty map, with which planRun follows the step list
// as it stands.
KeyForms readKeyForms(std::string_view terminal) {
    const std::string path = rere::testing::testDataPath("terminals/key_forms.txt");
    auto forms = parseKeyForms(readFile(path), path);
    const auto found = forms.find(terminal);
    return found == forms.end() ? KeyForms{} : found->second;
}

bool takesAnyKey(std::string_view fixture) {
    return fixture == "walkthrough_1" || fixture == "walkthrough_2" || fixture == "walkthrough_3";
}

// `listed` and `shown` part when a form changes a step. Say walkthrough_1 shows and the key listed
// for walkthrough_2 is `not-pressed`: `shown` stays at walkthrough_1 while `listed` moves to
// walkthrough_2, so the next step is skipped, as its fixture assumes a page that never came.
std::vector<PlannedStep> planRun(const Run& run, const KeyForms& forms) {
    std::vector<PlannedStep> planned;
    // The screen the step list has reached, and the one this terminal shows.
    std::string listed;
    std::string shown;
    for (const Step& step : run.steps) {
        PlannedStep next{.step = step, .pressed = true, .shows = step.fixture, .note = {}};
        // A form holds for a key pressed alone; a burst and the keyless first step are taken as
        // listed.
        const auto form = step.keys.size() == 1 ? forms.find(step.keys.front()) : forms.end();
        if (!step.keys.empty() && shown != listed &&
            (takesAnyKey(listed) || step.fixture == "walkthrough_1")) {
            next.pressed = false;
            next.note = "skipped: the terminal shows ";
            next.note += shown;
            next.note += ", not ";
            next.note += listed;
            next.note += ", which this key's screen depends on";
        } else if (form != forms.end() && form->second.shows == notPressed) {
            next.pressed = false;
            next.note = "not pressed here (key_forms.txt: " + form->second.sends + ")";
        } else if (form != forms.end() && form->second.shows == sendsNothing) {
            next.sendsNothing = true;
            next.note = "key_forms.txt: " + form->second.sends;
        } else if (form != forms.end() && !takesAnyKey(listed)) {
            // Not reached on a page that takes any key: there what the terminal sends still leads
            // to the listed fixture, so the form is passed over.
            next.shows = form->second.shows;
            next.note = "key_forms.txt: " + form->second.sends;
        }
        // The screen stays as it was, but `listed` below still moves on, which the next step's
        // first test notices.
        if (!next.pressed || next.sendsNothing) next.shows = shown;
        listed = step.fixture;
        shown = next.shows;
        planned.push_back(next);
    }
    // Happens, for instance, when the key that should end rere is not pressed or sends nothing
    // here. The added step borrows the last step's cells and line, so reports point at the step it
    // makes up for.
    if (shown != ends) {
        planned.push_back({.step = {.keys = {"Escape"},
                                    .fixture = std::string(ends),
                                    .cells = run.steps.back().cells,
                                    .line = run.steps.back().line},
                           .pressed = true,
                           .shows = std::string(ends),
                           .note = "rere still runs: Escape ends it"});
    }
    return planned;
}

}  // namespace terminals
