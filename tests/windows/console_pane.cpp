/*
 * Opens the process's console by name and moves 80x25 screens and key events through Win32 console
 * calls. Writing and reading use the same region, anchored at the window's top left, and the same
 * cell order, so a screen written there is read back from there while the window stays put.
 * Callers count rows and columns of the window from 1; the console counts those of its buffer from
 * 0, and the conversion happens here. The plain read keeps an attribute's colours, and the pane's
 * own read builds on it with a check on the background.
 */
#include "tests/windows/console_pane.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <optional>

#include "console/code_page_437.h"
#include "console/windows/console_cells.h"
#include "tests/support/found_screen.h"

namespace rere::testing {
namespace {

using console::screenColumns;
using console::screenRows;

HANDLE openConsole(const wchar_t* name) {
    // Both access rights are needed on the output as well, since its cells are read back and not
    // just written.
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

SMALL_RECT window(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    return info.srWindow;
}

// The window's top left 80x25 cells, in the buffer's coordinates.
SMALL_RECT screenRegion(HANDLE output) {
    // The right and bottom edges are inclusive, hence the - 1: a window with Left 0 and Top 5
    // gives columns 0 to 79 and rows 5 to 29.
    const SMALL_RECT shown = window(output);
    return {shown.Left, shown.Top, static_cast<SHORT>(shown.Left + screenColumns - 1),
            static_cast<SHORT>(shown.Top + screenRows - 1)};
}

}  // namespace

ConsolePane::ConsolePane() : input_(openConsole(L"CONIN$")), output_(openConsole(L"CONOUT$")) {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null. ADD_FAILURE marks the test
    // failed without leaving it.
    if (input_ == INVALID_HANDLE_VALUE || output_ == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no console: run this test in a tmux pane under wine";
    }
}

ConsolePane::~ConsolePane() {
    CloseHandle(input_);
    CloseHandle(output_);
}

void ConsolePane::showFoundScreen(int row, int column) {
    const console::CellScreen found = foundScreen();
    std::array<CHAR_INFO, console::cellCount> cells;
    for (int r = 1; r <= screenRows; ++r) {
        for (int c = 1; c <= screenColumns; ++c) {
            cells[console::cellIndex(r, c)] = console::windows::consoleCellOf(found.at(r, c));
        }
    }
    SMALL_RECT region = screenRegion(output_);
    // The corner is saved because WriteConsoleOutputW overwrites `region` with the rectangle it
    // actually wrote.
    const SHORT left = region.Left;
    const SHORT top = region.Top;
    WriteConsoleOutputW(output_, cells.data(), {screenColumns, screenRows}, {0, 0}, &region);
    // With the window's corner at column 0, row 5 of the buffer, row 3, column 10 becomes X 9, Y
    // 7.
    SetConsoleCursorPosition(
        output_, {static_cast<SHORT>(left + column - 1), static_cast<SHORT>(top + row - 1)});
    // Done last, so that events queued while the screen was drawn are dropped too.
    FlushConsoleInputBuffer(input_);
}

std::optional<console::CellScreen> windowCells(HANDLE output) {
    std::array<CHAR_INFO, console::cellCount> cells{};
    SMALL_RECT region = screenRegion(output);
    if (!ReadConsoleOutputW(output, cells.data(), {screenColumns, screenRows}, {0, 0}, &region)) {
        return std::nullopt;
    }
    console::CellScreen screen;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const CHAR_INFO& cell = cells[console::cellIndex(row, column)];
            const std::optional<std::uint8_t> glyph =
                console::codePage437Byte(cell.Char.UnicodeChar);
            // The low four attribute bits are the foreground, the next four the background: 0x4e
            // gives 14 on 4. The masks keep the higher attribute bits out of the colours.
            screen.setFound(
                row, column,
                {glyph.value_or('?'), static_cast<console::CellColor>(cell.Attributes & 0x0f),
                 static_cast<console::CellColor>((cell.Attributes >> 4) & 0x0f)});
        }
    }
    return screen;
}

console::CellScreen ConsolePane::readScreen() const {
    const std::optional<console::CellScreen> read = windowCells(output_);
    // A failed read is recorded, and a default screen takes its place so that the caller still
    // gets a value.
    if (!read) ADD_FAILURE() << "the console's cells cannot be read";
    console::CellScreen screen = read.value_or(console::CellScreen{});
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            console::Cell cell = screen.at(row, column);
            EXPECT_LT(static_cast<int>(cell.background), 8)
                << "row " << row << ", column " << column;
            // A background of 8 or more has failed the test by now; dropping its bright bit turns
            // 12 into 4, so the screen returned holds only backgrounds 0 to 7.
            cell.background = static_cast<console::CellColor>(cell.background & 0x07);
            screen.setFound(row, column, cell);
        }
    }
    return screen;
}

console::Position ConsolePane::cursor() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output_, &info);
    // The reverse of the placing in showFoundScreen: Y 7 in a window whose top is 5 is row 3.
    return {info.dwCursorPosition.Y - info.srWindow.Top + 1,
            info.dwCursorPosition.X - info.srWindow.Left + 1};
}

bool ConsolePane::cursorVisible() const {
    CONSOLE_CURSOR_INFO info{};
    GetConsoleCursorInfo(output_, &info);
    return info.bVisible;
}

KEY_EVENT_RECORD keyPress(WORD virtualKey, wchar_t typed, DWORD state) {
    KEY_EVENT_RECORD press{};
    press.bKeyDown = TRUE;
    press.wRepeatCount = 1;
    press.wVirtualKeyCode = virtualKey;
    press.uChar.UnicodeChar = typed;
    press.dwControlKeyState = state;
    return press;
}

void ConsolePane::type(const KEY_EVENT_RECORD& press) {
    std::array<INPUT_RECORD, 2> events{};
    events[0].EventType = KEY_EVENT;
    events[0].Event.KeyEvent = press;
    // The release repeats the key, character and modifier state of the press; only bKeyDown
    // differs.
    events[1] = events[0];
    events[1].Event.KeyEvent.bKeyDown = FALSE;
    DWORD written = 0;
    WriteConsoleInputW(input_, events.data(), static_cast<DWORD>(events.size()), &written);
}

void ConsolePane::type(std::string_view characters) {
    for (const char character : characters) {
        // The virtual-key code of a letter is its upper-case ASCII code and that of a digit its
        // own, so 'c' goes out as key 0x43 with the character 'c'. The cast to unsigned char is
        // there because toupper is undefined for other negative values than EOF.
        const auto upper = static_cast<WORD>(std::toupper(static_cast<unsigned char>(character)));
        type(keyPress(character == ' ' ? VK_SPACE : upper, static_cast<wchar_t>(character)));
    }
}

void ConsolePane::typeEscape() { type(keyPress(VK_ESCAPE, L'\x1b')); }

}  // namespace rere::testing
