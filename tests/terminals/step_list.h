// The steps every terminal of the matrix gets (steps.txt), and what a
// terminal does instead with a key it cannot send as other terminals do
// (key_forms.txt). The relay inside each terminal reads both, and so does
// a driver that runs rere without a relay (wine's console).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/shows_fixture.h"
#include "tests/e2e/vterm_screen.h"

namespace terminals {

// The fixture name that stands for the end of rere: the screen stays as
// the step before left it.
inline constexpr std::string_view ends = "ends";

struct Step {
    // Key names as the drivers press them (isKeyName), in a row; none for
    // the screen rere starts with.
    std::vector<std::string> keys;
    std::string fixture;  // tests/screens/<fixture>.txt, or `ends`
    e2e::Cells cells;
    int line;  // in steps.txt

    bool endsRere() const { return fixture == ends; }
};

struct Run {
    std::string name;
    e2e::CursorState from;  // where the cursor stands when rere starts
    e2e::CursorState to;    // and where rere leaves it
    // Only in a terminal with the keyboard protocol, which then has flags 1
    // pushed before rere starts, as a shell that uses the protocol would.
    bool flagsPushed = false;
    std::vector<Step> steps;
};

// The key names `press` takes.
bool isKeyName(std::string_view name);

// The runs in `text`; throws std::runtime_error naming `name` and the line
// when it is malformed.
std::vector<Run> parseSteps(std::string_view text, std::string_view name);
// The runs of tests/terminals/steps.txt.
std::vector<Run> readSteps();

// What a terminal does with a key instead of what the steps say.
inline constexpr std::string_view notPressed = "not-pressed";
inline constexpr std::string_view sendsNothing = "nothing";
struct KeyForm {
    // The fixture that follows the key in this terminal, `ends`,
    // `sendsNothing` (the terminal sends nothing for it, and the screen
    // stays as it was), or `notPressed`: a key that would harm the run,
    // such as a console switch.
    std::string shows;
    std::string sends;  // what the terminal sends instead, in words
};

// One terminal's forms, by key name.
using KeyForms = std::map<std::string, KeyForm, std::less<>>;

// Every terminal's forms in `text`, by terminal name.
std::map<std::string, KeyForms, std::less<>> parseKeyForms(std::string_view text,
                                                           std::string_view name);
// The forms of `terminal` in tests/terminals/key_forms.txt.
KeyForms readKeyForms(std::string_view terminal);

// Whether a key pressed on `fixture` leads somewhere that depends on it
// being that screen: the walkthrough's first three pages take any key as
// theirs. Everywhere else the main loop's dispatch gives each key the same
// screen whatever was shown, so a key form can say which one.
bool takesAnyKey(std::string_view fixture);

// A step as one terminal takes it.
struct PlannedStep {
    Step step;
    bool pressed = true;
    // What the terminal should show after it: a fixture or `ends`; for a
    // step not pressed or a key it sends nothing for, what it still shows
    // from before.
    std::string shows;
    // The terminal sends nothing for the key.
    bool sendsNothing = false;
    // Why this terminal differs from the step list here, if it does.
    std::string note;
};

// The steps of `run` as a terminal with `forms` takes them. A key it does
// not press leaves the screen as it was; so does a step skipped because the
// screen it depends on is not shown: a walkthrough page the terminal did not
// reach, or the menu that the walkthrough's first page is drawn over. A run
// whose last key does not end rere in this terminal gets an Escape that
// does.
std::vector<PlannedStep> planRun(const Run& run, const KeyForms& forms);

}  // namespace terminals
