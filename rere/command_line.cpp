#include "rere/command_line.h"

#include <utility>

namespace rere {
namespace {

constexpr std::string_view usage =
    "Usage: rere [--help | --version]\n"
    "\n"
    "rere draws the help screen of the KESTRO BAY menu shell over whatever the\n"
    "terminal shows: a red box with a menu of eleven topics, A to K.\n"
    "\n"
    "Keys:\n"
    "  A to K     show that topic (I: four pages of DOS examples, K: the credits)\n"
    "  F7 to F10  topics A to D\n"
    "  Home, Up   topics G and H\n"
    "  PgUp       the DOS examples (I)\n"
    "  Left       the credits (K)\n"
    "  space      back to the menu, as any other key (in the DOS examples: the\n"
    "             next page)\n"
    "  ESC        end rere, leaving the box on screen (on pages 1 to 3 of the\n"
    "             DOS examples: back to the menu)\n"
    "  Alt+]      end rere as ESC does (on pages 1 to 3 of the DOS examples: the\n"
    "             next page)\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "rere needs a terminal of at least 59 columns and 22 rows; see rere(1).\n";

constexpr std::string_view version = "rere " RERE_VERSION "\n";

CommandLine refusal(std::string_view what, std::string_view argument) {
    std::string complaint = "rere: ";
    complaint.append(what).append(" '").append(argument).append("'\n");
    complaint.append("Try 'rere --help'.\n");
    return {CommandLine::Action::refuse, std::move(complaint)};
}

}  // namespace

CommandLine readCommandLine(std::span<const char* const> arguments) {
    bool optionsEnded = false;
    for (const std::string_view argument : arguments) {
        if (optionsEnded) return refusal("unexpected argument", argument);
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return {CommandLine::Action::showHelp, {}};
        } else if (argument == "--version") {
            return {CommandLine::Action::showVersion, {}};
        } else if (argument.size() > 1 && argument.starts_with('-')) {
            return refusal("unknown option", argument);
        } else {
            return refusal("unexpected argument", argument);
        }
    }
    return {};
}

std::string_view usageText() { return usage; }
std::string_view versionText() { return version; }

}  // namespace rere
