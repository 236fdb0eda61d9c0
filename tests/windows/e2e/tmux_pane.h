// A tmux pane on a server of its own, running one command: keys typed into
// it as a terminal sends them, its screen read back with its colours, and
// the command's exit status. The pane stays after the command ends, so that
// what it left can be read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/cell_screen.h"

namespace rere::windows_e2e {

class TmuxPane {
public:
    TmuxPane(int columns, int rows, const std::vector<std::string>& command);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Keys by tmux's names: "c", "F7", "PPage", "C-c", "Escape", "Space".
    void sendKeys(const std::vector<std::string>& keys);

    // The screen as capture-pane -e shows it, every cell with its colours.
    std::string capture() const;

    struct Cursor {
        console::Position position;
        bool visible;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };
    Cursor cursor() const;

    // Waits up to 20 seconds for the command to end; its exit status, or
    // none when it is still running.
    std::optional<int> waitForEnd();

private:
    std::vector<std::string> tmux(std::vector<std::string> arguments) const;

    std::string socket_;
    std::string statusFile_;
};

}  // namespace rere::windows_e2e
