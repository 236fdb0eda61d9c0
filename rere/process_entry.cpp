// The process entry of the rere executable: the command line, then the help
// viewer on the console it was started on.
#include <cstdio>
#include <span>

#include "console/text_console.h"
#include "rere/command_line.h"
#include "rere/main.h"
#include "rere/screens/help_box.h"

namespace {

// How the help viewer runs, and the words its failures are said in.
console::RunOptions runOptions(const rere::CommandLine& command) {
    return {.name = "rere",
            .drawing = "the help screen",
            .area = rere::helpScreenArea,
            .typedAhead = command.typedAhead,
            .asPlainText = command.action == rere::CommandLine::Action::print};
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is the program's name, and may be missing altogether.
    char** const arguments = argc > 0 ? argv + 1 : argv + argc;
    const rere::CommandLine command =
        rere::readCommandLine(std::span<const char* const>(arguments, argv + argc));
    switch (command.action) {
    case rere::CommandLine::Action::showHelp:
        return console::printOnStandardOutput(rere::usageText(), runOptions(command));
    case rere::CommandLine::Action::showVersion:
        return console::printOnStandardOutput(rere::versionText(), runOptions(command));
    case rere::CommandLine::Action::refuse:
        std::fputs(command.complaint.c_str(), stderr);
        return rere::usageErrorStatus;
    case rere::CommandLine::Action::run:
    case rere::CommandLine::Action::print:
        break;
    }
    return console::runOnConsole(rere::runHelp, runOptions(command));
}
