// A console that lives in memory: the screen is a CellScreen that may start
// from any content, keys come from a script, and the end of the process is
// recorded instead of taken. Tests drive the whole program through it.
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>

#include "console/cell_console.h"

namespace console {

class MemoryConsole final : public CellConsole {
public:
    // `found` is what the screen shows before the program starts; with the
    // cursor found on the last row the start-up scroll happens first.
    explicit MemoryConsole(const CellScreen& found = {}, int cursorRow = 1);

    KeyText pollKey() override;
    // With the script used up no key can ever come: the input is closed.
    void waitForInput() override;
    void endProcess(int status) override;

    void type(const KeyText& key) { keys_.push_back(key); }
    void type(std::initializer_list<KeyText> keys) { keys_.insert(keys_.end(), keys); }

private:
    std::deque<KeyText> keys_;
};

}  // namespace console
