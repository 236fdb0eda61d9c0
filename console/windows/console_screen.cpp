#include "console/windows/console_screen.h"

#include <algorithm>
#include <vector>

#include "console/windows/cell_rectangles.h"
#include "console/windows/console_cells.h"

namespace console::windows {

ConsoleScreen::ConsoleScreen(ConsoleSession& session, HANDLE output)
    : session_(session), output_(output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_, &info)) {
        failed_ = true;
        return;
    }
    window_ = info.srWindow;
    const Position cursor{info.dwCursorPosition.Y - window_.Top + 1,
                          info.dwCursorPosition.X - window_.Left + 1};
    const ScreenSize size = windowSize();
    // A cursor outside the window (its user scrolled back) is no start
    // position of the window's.
    if (cursor.row >= 1 && cursor.row <= size.rows && cursor.column >= 1 &&
        cursor.column <= size.columns) {
        startPosition_ = cursor;
    }
}

ScreenSize ConsoleScreen::windowSize() const {
    return {window_.Right - window_.Left + 1, window_.Bottom - window_.Top + 1};
}

void ConsoleScreen::takeWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info)) window_ = info.srWindow;
}

COORD ConsoleScreen::inBuffer(Position position) const {
    const ScreenSize size = windowSize();
    return {static_cast<SHORT>(window_.Left + std::clamp(position.column, 1, size.columns) - 1),
            static_cast<SHORT>(window_.Top + std::clamp(position.row, 1, size.rows) - 1)};
}

// The whole width of the window scrolls, as a terminal's index does, and
// the row it leaves gets the blank of the PC's light grey on black.
void ConsoleScreen::scrollRowsAboveLast() {
    const SMALL_RECT rowsAboveLast{window_.Left, window_.Top, window_.Right,
                                   static_cast<SHORT>(window_.Top + screenRows - 2)};
    SMALL_RECT moved = rowsAboveLast;
    ++moved.Top;
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = attributeOf(Cell{});
    if (!ScrollConsoleScreenBufferW(output_, &moved, &rowsAboveLast, {window_.Left, window_.Top},
                                    &blank)) {
        failed_ = true;
    }
}

void ConsoleScreen::send(const CellScreen& screen, const CellSet& cells) {
    // Hidden before the cells, so that it never shows in the middle of a
    // frame; shown only after them.
    if (!screen.cursorVisible()) setCursorVisible(false);
    std::vector<CHAR_INFO> block;
    for (const CellRectangle& rectangle : rectanglesOf(cells)) {
        const SHORT width = static_cast<SHORT>(rectangle.right - rectangle.left + 1);
        const SHORT height = static_cast<SHORT>(rectangle.bottom - rectangle.top + 1);
        block.clear();
        for (int row = rectangle.top; row <= rectangle.bottom; ++row) {
            for (int column = rectangle.left; column <= rectangle.right; ++column) {
                block.push_back(consoleCellOf(screen.at(row, column)));
            }
        }
        const COORD corner = inBuffer({rectangle.top, rectangle.left});
        SMALL_RECT region{corner.X, corner.Y, static_cast<SHORT>(corner.X + width - 1),
                          static_cast<SHORT>(corner.Y + height - 1)};
        if (!WriteConsoleOutputW(output_, block.data(), {width, height}, {0, 0}, &region)) {
            failed_ = true;
        }
    }
    if (screen.cursorVisible()) setCursorVisible(true);
}

void ConsoleScreen::setCursorVisible(bool visible) {
    if (cursorVisible_ == visible) return;
    CONSOLE_CURSOR_INFO cursor = session_.foundCursor();
    cursor.bVisible = visible;
    SetConsoleCursorInfo(output_, &cursor);
    cursorVisible_ = visible;
}

void ConsoleScreen::end(Position exit) {
    SetConsoleCursorPosition(output_, inBuffer(exit));
    const CONSOLE_CURSOR_INFO found = session_.foundCursor();
    SetConsoleCursorInfo(output_, &found);
    cursorVisible_ = found.bVisible;
}

void ConsoleScreen::setExitPosition(Position exit) { session_.setExitCursor(inBuffer(exit)); }

}  // namespace console::windows
