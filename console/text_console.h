// The console that rere draws on and reads keys from: an 80x25 colour text
// screen in code page 437, a PC keyboard and the end of the process.
//
// The consoles behind this interface keep their cells in one CellScreen, so
// a line end or a colour step means the same thing everywhere:
// MemoryConsole (a screen held in memory with scripted keys, for tests) and
// one backend per platform, each in a folder of its own (console/tty/ for a
// Unix terminal). The program reaches its backend through runOnConsole
// alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// A colour of the 16-colour PC text palette: foregrounds 0 to 15,
// backgrounds 0 to 7.
using CellColor = std::uint8_t;

namespace pc {
inline constexpr CellColor black = 0;
inline constexpr CellColor blue = 1;
inline constexpr CellColor green = 2;
inline constexpr CellColor cyan = 3;
inline constexpr CellColor red = 4;
inline constexpr CellColor magenta = 5;
inline constexpr CellColor brown = 6;
inline constexpr CellColor lightGrey = 7;
inline constexpr CellColor darkGrey = 8;
inline constexpr CellColor lightCyan = 11;
inline constexpr CellColor yellow = 14;
inline constexpr CellColor brightWhite = 15;
}  // namespace pc

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// What one keyboard poll returns: empty when no key is waiting, one
// character (the key's code) for an ordinary key, or NUL followed by the
// key's PC scan code for an extended key.
using KeyText = std::string;

inline constexpr char escapeKey = '\x1b';

inline KeyText extendedKey(std::uint8_t scanCode) {
    return KeyText{'\0', static_cast<char>(scanCode)};
}

// Thrown out of waitForInput when no key can ever come again: the input
// reached its end or the terminal went away. The program ends with `status`.
struct InputClosed {
    int status = 0;
};

class TextConsole {
public:
    virtual ~TextConsole() = default;

    // Each value is optional and at least one is given; an omitted one keeps
    // its current value. Changes no cell already shown.
    virtual void setColor(std::optional<CellColor> foreground, std::optional<CellColor> background,
                          std::optional<CellColor> border) = 0;
    void setColor(std::optional<CellColor> foreground,
                  std::optional<CellColor> background = std::nullopt) {
        setColor(foreground, background, std::nullopt);
    }

    // Moves the print position; row 1 to 25, column 1 to 80. A cursor flag of
    // false hides the text cursor, true shows it.
    virtual void locate(int row, int column, std::optional<bool> cursorVisible) = 0;
    void locate(int row, int column) { locate(row, column, std::nullopt); }

    // Each byte fills the cell at the print position with its code page 437
    // glyph in the current colours (byte 5 is the club suit, not a control
    // code). A line end then moves to column 1 of the next row, writing no cell.
    virtual void printText(std::string_view bytes, bool lineEnd) = 0;

    // Prints `count` spaces like printText, without a line end.
    virtual void printSpaces(int count) = 0;

    // Returns at once: the next key typed, or empty when none is waiting.
    virtual KeyText pollKey() = 0;

    // Blocks until a key may be waiting, without using the processor. Before
    // it blocks, everything drawn so far is on the screen. Throws InputClosed
    // when no key can come any more.
    virtual void waitForInput() = 0;

    // Ends the run with `status`: every cell keeps its glyph and colours, and
    // the cursor shows again at the print position. The caller returns to
    // main, which leaves the process with that status.
    virtual void endProcess(int status) = 0;
};

// The size of a screen or window, in cells.
struct ScreenSize {
    int columns = screenColumns;
    int rows = screenRows;
};

constexpr bool fits(ScreenSize size, ScreenSize needed) {
    return size.columns >= needed.columns && size.rows >= needed.rows;
}

// How a run goes, besides the program itself.
struct RunOptions {
    // The part of the screen the program draws in.
    ScreenSize needed{};
    // Ordinary keys that come first, one per byte, as if typed before the
    // start: ahead of any the console reads.
    std::string_view typedAhead{};
    // No console at all: the program runs over a blank screen on the typed
    // ahead keys alone, and the screen it leaves goes to standard output as
    // plain text, its glyphs as the locale's character set allows. Nothing
    // is read, and a terminal is neither needed nor touched.
    bool asPlainText = false;
};

// Runs `program` on the console the process was started on and returns the
// process's exit status; the console is put back as it was found on every
// way out. Every failure is one line on standard error and status 1: found
// before the start (a smaller console, one that cannot place the cursor),
// with the console untouched; met while running (input or output lost, the
// last frame's included), after the console is put back. A program that
// returns without ending is ended with status 0. Each backend defines it;
// the build links one.
int runOnConsole(void (*program)(TextConsole&), const RunOptions& options);

// The next key, however long it takes: polls, and between empty polls lets
// the console block until input may be there.
inline KeyText waitForKey(TextConsole& console) {
    for (;;) {
        KeyText key = console.pollKey();
        if (!key.empty()) return key;
        console.waitForInput();
    }
}

}  // namespace console
