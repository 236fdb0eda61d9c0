/*
 * Checks how the arguments become an action, the keys typed ahead for the program and a complaint.
 * Each test is a table of cases that expectRead passes to readCommandLine one by one, comparing
 * all three results.
 */
#include "rere/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rere {
namespace {

using Action = CommandLine::Action;

// The last two fields default to empty, and empty is compared too: a case that names only an
// action also demands no keys and no complaint.
struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::string typedAhead = {};
    std::string complaint = {};
};

std::string refused(const std::string& line) { return "rere: " + line + "\nTry 'rere --help'.\n"; }

// The quotes make an empty argument visible: {""} shows as '' while an empty list shows as (none).
std::string shown(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments) text += std::string(" '") + argument + "'";
    return text.empty() ? "(none)" : text;
}

// The cases have no names, so the arguments label each failure. EXPECT lets the rest of the table
// run after one.
void expectRead(const std::vector<Case>& cases) {
    for (const Case& test : cases) {
        const CommandLine read = readCommandLine(test.arguments);
        EXPECT_EQ(read.action, test.action) << shown(test.arguments);
        EXPECT_EQ(read.typedAhead, test.typedAhead) << shown(test.arguments);
        EXPECT_EQ(read.complaint, test.complaint) << shown(test.arguments);
    }
}

TEST(CommandLine, FirstArgumentThatDecidesWins) {
    // A valid topic or --print decides nothing yet, so a later --help still wins; an unknown
    // option decides at once. After "--" nothing is read as an option, and "--help" is refused as
    // a topic.
    expectRead({
        {{}, Action::run},
        {{"--"}, Action::run},
        {{"--help"}, Action::showHelp},
        {{"-h"}, Action::showHelp},
        {{"/?"}, Action::showHelp},
        {{"--version"}, Action::showVersion},
        {{"--help", "--bogus"}, Action::showHelp},
        {{"--version", "--help"}, Action::showVersion},
        {{"c", "--help"}, Action::showHelp},
        {{"--print", "--version"}, Action::showVersion},
        {{"--bogus", "--help"}, Action::refuse, {}, refused("unknown option '--bogus'")},
        {{"-x"}, Action::refuse, {}, refused("unknown option '-x'")},
        {{"-hx"}, Action::refuse, {}, refused("unknown option '-hx'")},
        {{"--help=all"}, Action::refuse, {}, refused("unknown option '--help=all'")},
        {{"--Version"}, Action::refuse, {}, refused("unknown option '--Version'")},
        {{"--print=c"}, Action::refuse, {}, refused("unknown option '--print=c'")},
        {{"--", "--help"}, Action::refuse, {}, refused("unknown topic '--help'")},
        {{"--", "/?"}, Action::refuse, {}, refused("unknown topic '/?'")},
    });
}

// A topic is typed as its letter was given; each page after the first of
// the DOS examples is one more key, which turns the page.
TEST(CommandLine, TopicAndPageAreTheKeysThatLeadThere) {
    // Page n adds n - 1 spaces to the letter: "i" with "3" gives "i" and two spaces, and page 1
    // adds none. --print changes the action but not the keys, wherever it stands and however often
    // it is given.
    expectRead({
        {{"c"}, Action::run, "c"},
        {{"I"}, Action::run, "I"},
        {{"K"}, Action::run, "K"},
        {{"a", "1"}, Action::run, "a"},
        {{"I", "1"}, Action::run, "I"},
        {{"i", "3"}, Action::run, "i  "},
        {{"I", "4"}, Action::run, "I   "},
        {{"--print"}, Action::print},
        {{"--print", "c"}, Action::print, "c"},
        {{"c", "--print"}, Action::print, "c"},
        {{"--print", "I", "2"}, Action::print, "I "},
        {{"--print", "--print", "K"}, Action::print, "K"},
        {{"--", "c"}, Action::run, "c"},
        {{"--print", "--", "I", "2"}, Action::print, "I "},
    });
}

TEST(CommandLine, WhatIsNoTopicOrPageIsRefused) {
    // A lone "-" is read as a topic, but "-2" is an option even where a page could stand. A page
    // must be the bare digit, so "02" is refused although its value is in range. The complaint
    // quotes the argument as typed but names a known topic in upper case: "i" with "two" is
    // reported for topic I.
    expectRead({
        {{"menu"}, Action::refuse, {}, refused("unknown topic 'menu'")},
        {{"L"}, Action::refuse, {}, refused("unknown topic 'L'")},
        {{"cc"}, Action::refuse, {}, refused("unknown topic 'cc'")},
        {{"1"}, Action::refuse, {}, refused("unknown topic '1'")},
        {{"-"}, Action::refuse, {}, refused("unknown topic '-'")},
        {{""}, Action::refuse, {}, refused("unknown topic ''")},
        {{"--print", "z"}, Action::refuse, {}, refused("unknown topic 'z'")},
        {{"c", "2"}, Action::refuse, {}, refused("topic C has no page '2'")},
        {{"I", "0"}, Action::refuse, {}, refused("topic I has no page '0'")},
        {{"I", "5"}, Action::refuse, {}, refused("topic I has no page '5'")},
        {{"I", "02"}, Action::refuse, {}, refused("topic I has no page '02'")},
        {{"i", "two"}, Action::refuse, {}, refused("topic I has no page 'two'")},
        {{"I", "-2"}, Action::refuse, {}, refused("unknown option '-2'")},
        {{"I", "2", "3"}, Action::refuse, {}, refused("unexpected argument '3'")},
        {{"c", "d"}, Action::refuse, {}, refused("topic C has no page 'd'")},
    });
}

}  // namespace
}  // namespace rere
