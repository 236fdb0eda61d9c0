/*
 * Runs a command in a forked child whose standard streams are files, and gathers what it left
 * behind. The output files belong to the call: they are read once the child has ended and removed
 * on return. Shell quoting and temporary files are also here for callers that build their own
 * commands.
 */
#include "tests/windows/e2e/host_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rere::windows_e2e {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TemporaryFile::TemporaryFile() {
    char name[] = "/tmp/rere-e2e-XXXXXX";
    // mkstemp fills in the X's in place, so the name must be a writable array and is copied only
    // afterwards.
    fd_ = ::mkstemp(name);
    if (fd_ < 0) throw std::runtime_error("cannot make a temporary file");
    path_ = name;
}

TemporaryFile::~TemporaryFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::string TemporaryFile::text() const { return readFile(path_); }

void TemporaryFile::write(std::string_view text) const {
    // Truncating keeps the same file, so fd_ still refers to it; the stream closes, and so
    // flushes, at the end of the statement.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
}

std::string shellWord(const std::string& text) {
    std::string word = "'";
    // A single quote cannot stand inside single quotes, so it closes the word, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

Finished runCommand(const std::vector<std::string>& argv, const std::string& input,
                    bool throughPipe) {
    std::vector<std::string> run = argv;
    if (throughPipe) {
        // sh takes the word after the script as $0 and the rest as $@, so paths and arguments need
        // no quoting. The pipeline's status is that of its last command, the program.
        run = {"/bin/sh", "-c", R"(cat "$0" | exec "$@")", input};
        run.insert(run.end(), argv.begin(), argv.end());
    }
    TemporaryFile output;
    TemporaryFile errors;
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        const int in = ::open(throughPipe ? "/dev/null" : input.c_str(), O_RDONLY);
        ::dup2(in, STDIN_FILENO);
        ::dup2(output.fd(), STDOUT_FILENO);
        ::dup2(errors.fd(), STDERR_FILENO);
        std::vector<char*> arguments;
        arguments.reserve(run.size() + 1);
        for (std::string& argument : run) arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        // Reached only when execvp fails. _Exit skips the exit handlers copied from the parent;
        // 127 is the shell's status for a command not found.
        std::_Exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child's status is in.
    while (::waitpid(child, &status, 0) < 0) {}
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.text(), errors.text()};
}

}  // namespace rere::windows_e2e
