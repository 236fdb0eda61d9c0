// The rere executable: the help viewer on the terminal it was started in.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "console/text_console.h"
#include "rere/command_line.h"
#include "rere/main.h"
#include "rere/screens/help_box.h"

namespace {

// A text for standard output, which may be a full disk or a closed pipe:
// a failed write is an error like any other.
int print(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "rere: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is the program's name, and may be missing altogether.
    char** const arguments = argc > 0 ? argv + 1 : argv + argc;
    const rere::CommandLine command =
        rere::readCommandLine(std::span<const char* const>(arguments, argv + argc));
    switch (command.action) {
    case rere::CommandLine::Action::showHelp:
        return print(rere::usageText());
    case rere::CommandLine::Action::showVersion:
        return print(rere::versionText());
    case rere::CommandLine::Action::refuse:
        std::fputs(command.complaint.c_str(), stderr);
        return rere::usageErrorStatus;
    case rere::CommandLine::Action::run:
    case rere::CommandLine::Action::print:
        break;
    }
    return console::runOnConsole(
        rere::runHelp,
        {.needed = {.columns = rere::helpScreenColumns, .rows = rere::helpScreenRows},
         .typedAhead = command.typedAhead,
         .asPlainText = command.action == rere::CommandLine::Action::print});
}
