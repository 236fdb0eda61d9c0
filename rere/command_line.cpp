/*
 * Turns the program's arguments into one CommandLine value and prints nothing itself. The loop in
 * readCommandLine sorts each argument into option or plain word; plain words go to a Destination,
 * which checks them and appends the matching keys to typedAhead, so the key loop later reaches the
 * page by the same route as typed keys. Help, version and a refusal return at once with a fresh
 * value, which drops any keys and --print read before them.
 */
#include "rere/command_line.h"

#include <optional>
#include <utility>

#include "rere/main.h"
#include "rere/screens/show_topic.h"

namespace rere {
namespace {

// The page range here is plain text, while pageNumber takes its limit from pageCount, so a change
// to one needs a change to the other.
constexpr std::string_view usage =
    "Usage: rere [--print] [TOPIC [PAGE]]\n"
    "       rere --help | --version\n"
    "Draw the help screen of the KESTRO BAY menu shell over the terminal: a red\n"
    "box with a menu of eleven topics, A to K.\n"
    "\n"
    "  TOPIC           A to K: open the help at that topic, as if typed at the menu\n"
    "  PAGE            a page of topic I, the DOS examples: 1 to 4 (rere I 3)\n"
    "      --print     write that screen as plain text to standard output and exit,\n"
    "                  with no terminal needed and no key read\n"
    "  -h, --help, /?  show this text and exit\n"
    "      --version   show the version and exit\n"
    "\n"
    "Keys:\n"
    "  A to K               that topic (I: the DOS examples, K: the credits)\n"
    "  F7 to F10            topics A to D\n"
    "  Ctrl+F4 to Ctrl+F10  topics A to G\n"
    "  Alt+F1 to Alt+F4     topics H to K\n"
    "  Home, Up             topics G and H\n"
    "  PgUp, Left           the DOS examples (I), the credits (K)\n"
    "  ESC                  end rere, leaving the box on screen (on pages 1 to 3 of\n"
    "                       the DOS examples: back to the menu)\n"
    "  Alt+]                as ESC (on pages 1 to 3 of the DOS examples: next page)\n"
    "  any other key        the menu again (in the DOS examples: the next page)\n"
    "rere needs a terminal of at least 59 columns and 22 rows; see rere(1).\n";

// RERE_VERSION must be a string literal, since it is joined to its neighbours at compile time.
constexpr std::string_view version = "rere " RERE_VERSION "\n";

// Any key but ESC turns a page of the DOS examples; the space bar is the
// one their last page names.
constexpr char nextPage = ' ';

// Builds the full two-line message: 'x' as topic gives "rere: unknown topic 'x'", then the hint.
CommandLine refusal(std::string_view what, std::string_view argument) {
    std::string complaint = "rere: ";
    complaint.append(what).append(" '").append(argument).append("'\n");
    complaint.append("Try 'rere --help'.\n");
    return {CommandLine::Action::refuse, {}, std::move(complaint)};
}

// The page number, 1 to `pages`, as digits alone.
int pageNumber(std::string_view word, int pages) {
    // The size test comes first so that word[0] is not read from an empty word. "0", "12" and "+1"
    // all end here, with 0 meaning no such page.
    if (word.size() != 1 || word[0] < '1' || word[0] > '9') return 0;
    const int page = word[0] - '0';
    return page <= pages ? page : 0;
}

bool isOption(std::string_view argument) {
    // A lone "-" counts as a word and is then refused as an unknown topic.
    return argument == "/?" || (argument.size() > 1 && argument.starts_with('-'));
}

// The words that are no option, in order: the topic, then its page.
class Destination {
public:
    // Adds the keys that `word` stands for to `keys`; a refusal when it is
    // neither the topic nor its page.
    std::optional<CommandLine> take(std::string_view word, std::string& keys) {
        if (!topic_) {
            topic_ = word.size() == 1 ? topicLetter(word[0]) : std::nullopt;
            if (!topic_) return refusal("unknown topic", word);
            // The letter is kept in the case it was given, as runHelp folds it again; topic_ holds
            // the upper case that pageCount expects.
            keys.push_back(word[0]);
            return std::nullopt;
        }
        if (pageGiven_) return refusal("unexpected argument", word);
        const int page = pageNumber(word, pageCount(*topic_));
        if (page == 0) return refusal(std::string("topic ") + *topic_ + " has no page", word);
        // Page 1 is what the topic key itself shows, so one key fewer than the page number is
        // needed: "I 3" becomes 'I' and two spaces, "I 1" just 'I'.
        keys.append(page - 1, nextPage);
        // A flag is needed because page 1 adds no key that would show it was given.
        pageGiven_ = true;
        return std::nullopt;
    }

private:
    std::optional<char> topic_;
    bool pageGiven_ = false;
};

}  // namespace

CommandLine readCommandLine(std::span<const char* const> arguments) {
    CommandLine read;
    Destination destination;
    bool optionsEnded = false;
    for (const std::string_view argument : arguments) {
        if (optionsEnded || !isOption(argument)) {
            if (std::optional<CommandLine> refused = destination.take(argument, read.typedAhead)) {
                return *refused;
            }
        } else if (argument == "--") {
            // From here even "--help" is taken as a word.
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h" || argument == "/?") {
            return {CommandLine::Action::showHelp, {}, {}};
        } else if (argument == "--version") {
            return {CommandLine::Action::showVersion, {}, {}};
        } else if (argument == "--print") {
            // Only the action changes, so --print may stand before or after the topic.
            read.action = CommandLine::Action::print;
        } else {
            return refusal("unknown option", argument);
        }
    }
    return read;
}

std::string_view usageText() { return usage; }
std::string_view versionText() { return version; }

}  // namespace rere
