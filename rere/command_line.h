// The command line. rere has no settings: it takes the topic, and the page
// of it, to open the help at, --print to write that screen as text instead
// of showing it, and the two options that every program answers, --help
// and --version; anything else is refused before the terminal is touched.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rere {

struct CommandLine {
    enum class Action { run, print, showHelp, showVersion, refuse };

    Action action = Action::run;
    // For run and print: the keys that lead from the menu to the topic and
    // page asked for, one per byte, as if typed at the start; none for the
    // menu itself.
    std::string typedAhead;
    // For refuse: what goes to standard error, naming the bad argument.
    std::string complaint;
};

// `arguments` without the program's name. They are read in order, so the
// first of --help, --version or a bad argument decides; "--" ends the
// options. A topic is its letter, A to K in either case; a page, which may
// follow it, is its number, 1 to the topic's last.
CommandLine readCommandLine(std::span<const char* const> arguments);

// What --help and --version print.
std::string_view usageText();
std::string_view versionText();

// The exit status for a refused command line.
inline constexpr int usageErrorStatus = 2;

}  // namespace rere
