// A program of this machine run to its end: its exit status and what it
// wrote, each stream to a file of its own, so that no pipe can fill up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rere::windows_e2e {

struct Finished {
    int status = -1;  // the exit status; -1 when it ended by a signal
    std::string output;
    std::string errors;
};

// `input` is a file for standard input; with `throughPipe` it reaches the
// program through a pipe instead.
Finished runCommand(const std::vector<std::string>& argv, const std::string& input = "/dev/null",
                    bool throughPipe = false);

// `text` as one word of a shell command.
std::string shellWord(const std::string& text);

// A file of its own in /tmp, removed with the object.
class TemporaryFile {
public:
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    std::string text() const;
    // Replaces what the file holds.
    void write(std::string_view text) const;

private:
    int fd_;
    std::string path_;
};

}  // namespace rere::windows_e2e
