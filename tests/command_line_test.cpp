#include "rere/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rere {
namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::string complaint;
};

std::string refused(const std::string& line) { return "rere: " + line + "\nTry 'rere --help'.\n"; }

std::string shown(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments) text += std::string(" '") + argument + "'";
    return text.empty() ? "(none)" : text;
}

TEST(CommandLine, FirstArgumentThatDecidesWins) {
    const std::vector<Case> cases = {
        {{}, Action::run, ""},
        {{"--"}, Action::run, ""},
        {{"--help"}, Action::showHelp, ""},
        {{"-h"}, Action::showHelp, ""},
        {{"--version"}, Action::showVersion, ""},
        {{"--help", "--bogus"}, Action::showHelp, ""},
        {{"--version", "--help"}, Action::showVersion, ""},
        {{"--bogus", "--help"}, Action::refuse, refused("unknown option '--bogus'")},
        {{"-x"}, Action::refuse, refused("unknown option '-x'")},
        {{"-hx"}, Action::refuse, refused("unknown option '-hx'")},
        {{"--help=all"}, Action::refuse, refused("unknown option '--help=all'")},
        {{"--Version"}, Action::refuse, refused("unknown option '--Version'")},
        {{"menu"}, Action::refuse, refused("unexpected argument 'menu'")},
        {{"-"}, Action::refuse, refused("unexpected argument '-'")},
        {{""}, Action::refuse, refused("unexpected argument ''")},
        {{"--", "--help"}, Action::refuse, refused("unexpected argument '--help'")},
    };
    for (const Case& test : cases) {
        const CommandLine read = readCommandLine(test.arguments);
        EXPECT_EQ(read.action, test.action) << shown(test.arguments);
        EXPECT_EQ(read.complaint, test.complaint) << shown(test.arguments);
    }
}

}  // namespace
}  // namespace rere
