#include "console/cell_console.h"

#include <cstddef>

namespace console {
namespace {

// The console as the program sees it when keys were typed before the
// start: those come first, then the console's own. Everything else is the
// console's.
class TypedAhead final : public TextConsole {
public:
    using TextConsole::locate;
    using TextConsole::setColor;

    TypedAhead(TextConsole& console, std::string_view keys) : console_(console), keys_(keys) {}

    void setColor(std::optional<CellColor> foreground, std::optional<CellColor> background,
                  std::optional<CellColor> border) override {
        console_.setColor(foreground, background, border);
    }
    void locate(int row, int column, std::optional<bool> cursorVisible) override {
        console_.locate(row, column, cursorVisible);
    }
    void printText(std::string_view bytes, bool lineEnd) override {
        console_.printText(bytes, lineEnd);
    }
    void printSpaces(int count) override { console_.printSpaces(count); }
    KeyText pollKey() override {
        if (next_ < keys_.size()) return KeyText(1, keys_[next_++]);
        return console_.pollKey();
    }
    // Only called once a poll came back empty: the typed keys are gone.
    void waitForInput() override { console_.waitForInput(); }
    void endProcess(int status) override { console_.endProcess(status); }

private:
    TextConsole& console_;
    std::string_view keys_;
    std::size_t next_ = 0;
};

}  // namespace

Position endPositionBelow(int lastDrawnRow, std::optional<Position> start) {
    if (start && start->row > lastDrawnRow) return *start;
    return {lastDrawnRow + 1, 1};
}

int runToTheEnd(void (*program)(TextConsole&), CellConsole& console, std::string_view typedAhead) {
    try {
        TypedAhead seen(console, typedAhead);
        program(seen);
    } catch (const InputClosed& closed) {
        console.endProcess(closed.status);
    }
    if (!console.endStatus()) console.endProcess(0);
    return *console.endStatus();
}

}  // namespace console
