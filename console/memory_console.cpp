/*
 * Plays frames onto a screen held in memory and feeds the pump from a script that mixes keys and
 * window sizes. A size at the front of the script holds back the keys behind it until wait()
 * applies it.
 */
#include "console/memory_console.h"

#include <utility>

namespace console {

void MemoryWindow::send(const Frame& frame) {
    // The scroll comes before the copy, or this frame's cells would move with the old ones.
    if (frame.scrollFirst) shown_.scrollForStart();
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            if (frame.cells.test(cellIndex(row, column))) {
                shown_.setFound(row, column, frame.screen.at(row, column));
            }
        }
    }
    const Position cursor = shown_.position();
    shown_.locate(cursor.row, cursor.column, frame.screen.cursorVisible());
}

void MemoryWindow::end(const Frame& last, const EndPosition& end) {
    // send() takes the cursor's visibility from the frame, so the end position must follow it.
    send(last);
    shown_.locate(end.cursor.row, end.cursor.column, true);
}

KeyText ScriptedKeys::takeKey() {
    // With a size in front this returns no key, so the pump has to call wait(), which removes it.
    if (script_.empty() || !std::holds_alternative<KeyText>(script_.front())) return {};
    KeyText key = std::get<KeyText>(std::move(script_.front()));
    script_.pop_front();
    return key;
}

Wake ScriptedKeys::wait() {
    if (script_.empty()) return Wake::inputEnded;
    if (const ScreenSize* size = std::get_if<ScreenSize>(&script_.front())) {
        window_.resize(*size);
        // `size` points into the front entry, so it is used before the pop.
        script_.pop_front();
        return Wake::repaint;
    }
    return Wake::input;
}

MemoryConsole::MemoryConsole(const CellScreen& found, std::optional<Position> cursor,
                             DrawingArea area)
    : MemoryConsoleParts(found), WindowedConsole(keys, window, area) {
    startFrom(found);
    startAt(cursor);
}

void MemoryConsole::setColor(std::optional<CellColor> foreground,
                             std::optional<CellColor> background, std::optional<CellColor> border) {
    WindowedConsole::setColor(foreground, background, border);
    // Keeps the low four bits, so 17 is stored as 1; an empty border leaves the earlier one.
    if (border) border_ = *border & 0x0f;
}

}  // namespace console
