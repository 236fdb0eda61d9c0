// The console that a test program gets in a tmux pane under wine, as the
// tests see it from inside: its window written and read cell by cell, and
// key events put into its input buffer as a keyboard would.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"
#include "console/windows/windows_api.h"

namespace rere::testing {

// CONIN$ and CONOUT$, the input buffer and the active screen buffer of the
// process's console, whatever its standard handles are.
class ConsolePane {
public:
    ConsolePane();
    ~ConsolePane();
    ConsolePane(const ConsolePane&) = delete;
    ConsolePane& operator=(const ConsolePane&) = delete;

    HANDLE input() const { return input_; }
    HANDLE output() const { return output_; }

    // The found screen in the 80x25 at the window's top left, the cursor
    // at `row`, `column` of the window, and no input waiting.
    void showFoundScreen(int row, int column);

    // The window's top left 80x25 cells as the model holds cells; a glyph
    // outside code page 437 reads as '?' and a bright background fails the
    // test.
    console::CellScreen readScreen() const;

    // The cursor in the window's rows and columns, and whether it shows.
    console::Position cursor() const;
    bool cursorVisible() const;

    // A press and a release of the key that types each character
    // (letters, digits, space), as a US keyboard sends them.
    void type(std::string_view characters);
    void type(const KEY_EVENT_RECORD& press);
    void typeEscape();

private:
    HANDLE input_;
    HANDLE output_;
};

// One key press as a console reports it, and its release.
KEY_EVENT_RECORD keyPress(WORD virtualKey, wchar_t typed, DWORD state = 0);

// The top left 80x25 cells of the window of the screen buffer `output`,
// each with the colours of its attribute as they stand, a bright
// background too; a glyph outside code page 437 reads as '?'. None when
// they cannot be read.
std::optional<console::CellScreen> windowCells(HANDLE output);

}  // namespace rere::testing
