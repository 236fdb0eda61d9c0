// The console's twin in memory, for tests: the same pump as the real
// consoles, over keys from a script and a window held in memory that shows
// what the frames carried. It draws, resizes and ends as they do, so a test
// against it asserts what a user would see.
#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <variant>

#include "console/windowed_console.h"

namespace console {

// The window in memory: the screen it was found showing, the frames' cells
// over it and the cursor where they leave it.
class MemoryWindow final : public FrameSink {
public:
    explicit MemoryWindow(const CellScreen& found) : shown_(found) {}

    const CellScreen& shown() const { return shown_; }
    void resize(ScreenSize size) { size_ = size; }

    ScreenSize windowSize() override { return size_; }
    void send(const Frame& frame) override;
    void end(const Frame& last, const EndPosition& end) override;
    void forget() override {}
    void setEndPosition(const EndPosition&) override {}
    std::optional<Failure> failure() const override { return std::nullopt; }

private:
    CellScreen shown_;
    ScreenSize size_{};
};

// Keys from a script, each taken once in order; a change of the window's
// size between them wakes the wait as a real one does. With the script used
// up, the input has ended.
class ScriptedKeys final : public KeySource {
public:
    explicit ScriptedKeys(MemoryWindow& window) : window_(window) {}

    void type(const KeyText& key) { script_.emplace_back(key); }
    void resize(ScreenSize size) { script_.emplace_back(size); }

    KeyText takeKey() override;
    Wake wait() override;
    std::optional<Failure> failure() const override { return std::nullopt; }

private:
    MemoryWindow& window_;
    std::deque<std::variant<KeyText, ScreenSize>> script_;
};

// The twin's own parts, made before the pump that runs over them.
struct MemoryConsoleParts {
    explicit MemoryConsoleParts(const CellScreen& found) : window(found), keys(window) {}

    MemoryWindow window;
    ScriptedKeys keys;
};

class MemoryConsole final : private MemoryConsoleParts, public WindowedConsole {
public:
    // A program drawing in `area` over `found`, with the cursor found at
    // `cursor`: unknown where it is not given, as where the output is no
    // terminal.
    explicit MemoryConsole(const CellScreen& found = {}, std::optional<Position> cursor = {},
                           DrawingArea area = {.drawn = {}, .minimumWindow = {}});

    void type(const KeyText& key) { keys.type(key); }
    void type(std::initializer_list<KeyText> typed) {
        for (const KeyText& key : typed) keys.type(key);
    }
    // The window becomes `size` once the keys typed so far are taken.
    void resize(ScreenSize size) { keys.resize(size); }

    // What the window shows: every cell the frames carried, and the cursor.
    const CellScreen& shown() const { return window.shown(); }

    // What the program set the border to, which no console shows: the twin
    // keeps it for the tests of a program that must set it.
    std::optional<CellColor> border() const { return border_; }
    using WindowedConsole::setColor;
    void setColor(std::optional<CellColor> foreground, std::optional<CellColor> background,
                  std::optional<CellColor> border) override;

private:
    std::optional<CellColor> border_;
};

}  // namespace console
