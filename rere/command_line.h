// The command line. rere has no settings: the only arguments it knows are
// the two that every program answers, --help and --version; anything else
// is refused before the terminal is touched.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rere {

struct CommandLine {
    enum class Action { run, showHelp, showVersion, refuse };

    Action action = Action::run;
    // For refuse: what goes to standard error, naming the bad argument.
    std::string complaint;
};

// `arguments` without the program's name. They are read in order, so the
// first of --help, --version or a bad argument decides; "--" ends the
// options.
CommandLine readCommandLine(std::span<const char* const> arguments);

// What --help and --version print.
std::string_view usageText();
std::string_view versionText();

// The exit status for a refused command line.
inline constexpr int usageErrorStatus = 2;

}  // namespace rere
