/*
 * Runs a command in a detached tmux server with a socket name of its own; the constructor, the key
 * and screen calls and the destructor all reach that server through socket_. The exit status
 * travels by file: the pane's shell writes it, then signals the channel "ended", and waitForEnd
 * reads the file after waiting on that channel.
 */
#include "tests/windows/e2e/tmux_pane.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/windows/e2e/host_command.h"

namespace rere::windows_e2e {
namespace {

// Together with the process id this keeps socket names apart: the first pane of process 41 gets
// rere-e2e-41-1.
std::atomic<int> panesMade{0};

}  // namespace

TmuxPane::TmuxPane(int columns, int rows, const std::vector<std::string>& command)
    : socket_("rere-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++panesMade)),
      statusFile_("/tmp/" + socket_ + ".status") {
    // Appended word by word: g++ 12 at -O2 takes a literal + std::string
    // for an overlapping copy (a false -Wrestrict).
    std::string line = "printf '\\033[H';";
    for (const std::string& word : command) {
        line += ' ';
        line += shellWord(word);
    }
    line += "; echo $? >";
    line += shellWord(statusFile_);
    line += "; tmux -L ";
    line += shellWord(socket_);
    // Signalled after the status is written, so a woken waiter finds it; the sleep then keeps the
    // pane open.
    line += " wait-for -S ended; exec sleep 3600";
    runCommand({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x",
                std::to_string(columns), "-y", std::to_string(rows), "-e", "LANG=C.UTF-8", line});
}

TmuxPane::~TmuxPane() {
    runCommand({"tmux", "-L", socket_, "kill-server"});
    std::remove(statusFile_.c_str());
}

std::vector<std::string> TmuxPane::tmux(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_});
    return arguments;
}

void TmuxPane::sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> command = tmux({"send-keys"});
    command.insert(command.end(), keys.begin(), keys.end());
    runCommand(command);
}

std::string TmuxPane::capture() const {
    return runCommand(tmux({"capture-pane", "-p", "-e", "-N"})).output;
}

TmuxPane::Cursor TmuxPane::cursor() const {
    std::istringstream shown(
        runCommand(tmux({"display-message", "-p", "#{cursor_y} #{cursor_x} #{cursor_flag}"}))
            .output);
    int row = -1;
    int column = -1;
    int visible = 0;
    shown >> row >> column >> visible;
    // tmux counts cells from 0, Position from 1: "22 0 1" becomes row 23, column 1, visible. Empty
    // output gives row 0, column 0, hidden.
    return {{row + 1, column + 1}, visible == 1};
}

std::optional<int> TmuxPane::waitForEnd() {
    runCommand({"timeout", "20", "tmux", "-L", socket_, "wait-for", "ended"});
    std::ifstream in(statusFile_);
    int status = -1;
    if (!(in >> status)) return std::nullopt;
    return status;
}

}  // namespace rere::windows_e2e
