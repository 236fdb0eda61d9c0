/*
 * Draws frames into the part of a console screen buffer that its window shows. Positions count
 * from 1 inside the window, and inBuffer() turns them into buffer coordinates by window_, which
 * only the constructor and windowSize() refresh, so a moved window is followed from the next
 * windowSize() on. Both send() and end() draw through draw(), which relies on them to hold the
 * session's lock. A failed write does not stop a frame; the first failure is kept for failure().
 */
#include "console/windows/console_screen.h"

#include <algorithm>
#include <vector>

#include "console/windows/cell_rectangles.h"
#include "console/windows/console_cells.h"
#include "console/windows/system_errors.h"

namespace console::windows {
namespace {

// The edges are inclusive, hence the 1: Left 0 and Right 79 make 80 columns.
ScreenSize sizeOf(const SMALL_RECT& window) {
    return {window.Right - window.Left + 1, window.Bottom - window.Top + 1};
}

}  // namespace

ConsoleScreen::ConsoleScreen(ConsoleSession& session, HANDLE output)
    : session_(session), output_(output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_, &info)) {
        fail();
        return;
    }
    window_ = info.srWindow;
    // Buffer coordinates count from 0: with the window's top at buffer row 100, a cursor on buffer
    // row 104 stands on row 5.
    const Position cursor{info.dwCursorPosition.Y - window_.Top + 1,
                          info.dwCursorPosition.X - window_.Left + 1};
    const ScreenSize size = sizeOf(window_);
    // A cursor outside the window (its user scrolled back) is no start
    // position of the window's.
    if (cursor.row >= 1 && cursor.row <= size.rows && cursor.column >= 1 &&
        cursor.column <= size.columns) {
        startPosition_ = cursor;
    }
}

// A window that moved takes the end's cursor with it.
ScreenSize ConsoleScreen::windowSize() {
    // setEndCursor() takes the same lock again, which a critical section allows the thread that
    // owns it.
    const ConsoleSession::Hold hold;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info)) window_ = info.srWindow;
    if (end_) session_.setEndCursor(inBuffer(end_->cursor));
    return sizeOf(window_);
}

COORD ConsoleScreen::inBuffer(Position position) const {
    const ScreenSize size = sizeOf(window_);
    // In a window of 80 columns with Left 0, column 81 is clamped to 80 and gives buffer column
    // 79.
    return {static_cast<SHORT>(window_.Left + std::clamp(position.column, 1, size.columns) - 1),
            static_cast<SHORT>(window_.Top + std::clamp(position.row, 1, size.rows) - 1)};
}

void ConsoleScreen::send(const Frame& frame) {
    const ConsoleSession::Hold hold;
    draw(frame);
}

void ConsoleScreen::draw(const Frame& frame) {
    if (frame.scrollFirst) scrollRowsAboveLast();
    // Hidden before the cells, so that it never shows in the middle of a
    // frame; shown only after them.
    if (!frame.screen.cursorVisible()) setCursorVisible(false);
    std::vector<CHAR_INFO> block;
    for (const CellRectangle& rectangle : rectanglesOf(frame.cells)) {
        const SHORT width = static_cast<SHORT>(rectangle.right - rectangle.left + 1);
        const SHORT height = static_cast<SHORT>(rectangle.bottom - rectangle.top + 1);
        // Filled row by row, the order in which WriteConsoleOutputW reads a block of width by
        // height cells.
        block.clear();
        for (int row = rectangle.top; row <= rectangle.bottom; ++row) {
            for (int column = rectangle.left; column <= rectangle.right; ++column) {
                block.push_back(consoleCellOf(frame.screen.at(row, column)));
            }
        }
        const COORD corner = inBuffer({rectangle.top, rectangle.left});
        SMALL_RECT region{corner.X, corner.Y, static_cast<SHORT>(corner.X + width - 1),
                          static_cast<SHORT>(corner.Y + height - 1)};
        if (!WriteConsoleOutputW(output_, block.data(), {width, height}, {0, 0}, &region)) fail();
    }
    if (frame.screen.cursorVisible()) setCursorVisible(true);
}

// The whole width of the window scrolls, as a terminal's index does, and
// the row it leaves gets the blank of the PC's light grey on black.
void ConsoleScreen::scrollRowsAboveLast() {
    // Top + screenRows - 1 would be the last row of the screen; one less leaves that row out.
    const SMALL_RECT rowsAboveLast{window_.Left, window_.Top, window_.Right,
                                   static_cast<SHORT>(window_.Top + screenRows - 2)};
    SMALL_RECT moved = rowsAboveLast;
    ++moved.Top;
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = attributeOf(Cell{});
    // The rows from the second on land one higher, over the first. The clip rectangle keeps both
    // the move and the blank fill off the last row.
    if (!ScrollConsoleScreenBufferW(output_, &moved, &rowsAboveLast, {window_.Left, window_.Top},
                                    &blank)) {
        fail();
    }
}

void ConsoleScreen::setCursorVisible(bool visible) {
    // An empty cursorVisible_ equals neither value, so the first call, and the first after
    // forget(), reaches the console.
    if (cursorVisible_ == visible) return;
    // The console takes size and visibility together, so the found size goes along.
    CONSOLE_CURSOR_INFO cursor = session_.foundCursor();
    cursor.bVisible = visible;
    SetConsoleCursorInfo(output_, &cursor);
    cursorVisible_ = visible;
}

void ConsoleScreen::end(const Frame& last, const EndPosition& end) {
    const ConsoleSession::Hold hold;
    draw(last);
    SetConsoleCursorPosition(output_, inBuffer(end.cursor));
    // Set directly, since setCursorVisible() would skip a visibility it believes is already there.
    const CONSOLE_CURSOR_INFO found = session_.foundCursor();
    SetConsoleCursorInfo(output_, &found);
    cursorVisible_ = found.bVisible;
}

void ConsoleScreen::setEndPosition(const EndPosition& end) {
    const ConsoleSession::Hold hold;
    // Kept as a window position, so that windowSize() can work out the buffer coordinates anew.
    end_ = end;
    session_.setEndCursor(inBuffer(end.cursor));
}

// The first failure counts.
void ConsoleScreen::fail() {
    if (!failure_) failure_ = failureOfLastCall(FailureKind::cannotWrite);
}

}  // namespace console::windows
