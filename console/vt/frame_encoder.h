// Turns the cells that drawing touched into the bytes a terminal needs to
// show them: ECMA-48 / xterm cursor positions and SGR colours, glyphs as
// UTF-8 (or ASCII stand-ins). It remembers what the terminal was last told,
// so cursor moves and colour changes go out only where needed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/cell_screen.h"

namespace console::vt {

struct TerminalStyle {
    bool utf8 = true;        // the locale's character set is UTF-8
    bool trueColor = false;  // COLORTERM says truecolor or 24bit: exact VGA colours
};

// Where the end of a run leaves the cursor: on a row below the last row the
// program drew on, so that a shell's prompt printed there covers nothing it
// drew. Both are the terminal's own rows and columns, and `cursor` may lie
// outside the 80x25 grid on a larger terminal.
struct EndPosition {
    int lastDrawnRow;
    Position cursor;  // cursor.row > lastDrawnRow
};

// Appends the end of a run: attributes reset, the cursor at `end` and
// shown. The bytes do not depend on the window's size, which may change
// after they were made: the cursor goes to the last drawn row and one index
// down, which scrolls the screen up a line where that row is the window's
// last, so that the cursor stands on the freed last row; then down the
// rest of the way, stopping at the window's last row, and across. Without
// a position the cursor stays where it is.
void appendEndOfRun(std::optional<EndPosition> end, std::string& out);

class FrameEncoder {
public:
    explicit FrameEncoder(TerminalStyle style);

    // Appends to `out` what shows `cells` of `screen` on the terminal, each
    // cell once, and the cursor's visibility if it changed: a hide before
    // the cells, a show after them.
    void encode(const CellScreen& screen, const CellSet& cells, std::string& out);

    // Appends the end of a run, as appendEndOfRun(); after it the cursor
    // shows, and nothing else is known of it or of the attributes.
    void encodeEnd(EndPosition end, std::string& out);

    // The terminal's cursor and attributes are no longer known (another
    // program may have written to it meanwhile).
    void forget();

private:
    // A few bytes worked out once, when the encoder is made, so that a cell
    // costs no formatting: a glyph's UTF-8 or stand-in, or an SGR colour
    // parameter such as "38;2;255;255;85". Each kind holds just what its
    // longest needs: the encoder lives on the stack for the whole run, and
    // 256 glyphs at a colour's size were most of it.
    template <std::size_t bytesAtMost>
    struct Fragment {
        static constexpr std::size_t capacity = bytesAtMost;
        std::array<char, capacity> bytes{};
        std::uint8_t size = 0;

        void assign(std::string_view text) {
            size = static_cast<std::uint8_t>(std::min(text.size(), capacity));
            std::copy_n(text.begin(), size, bytes.begin());
        }
        std::string_view view() const { return {bytes.data(), size}; }
    };
    // Any character in UTF-8.
    using Glyph = Fragment<4>;
    using ColorParameter = Fragment<20>;

    struct Pen {
        CellColor foreground;
        CellColor background;

        friend bool operator==(const Pen&, const Pen&) = default;
    };

    // The colours a cell shows in: the PC's 16 foregrounds, 8 backgrounds.
    static Pen penOf(const Cell& cell) {
        return {static_cast<CellColor>(cell.foreground & 0x0f),
                static_cast<CellColor>(cell.background & 0x07)};
    }

    // Cells first to last (columns) of one row, all in the set.
    void encodeRun(const CellScreen& screen, int row, int first, int last, std::string& out);

    void moveTo(Position target, std::string& out);
    void setPen(Pen pen, std::string& out);
    void setCursorVisible(bool visible, std::string& out);

    std::array<Glyph, 256> glyphs_;
    std::array<ColorParameter, 16> foregrounds_;
    // The 16-colour bright foregrounds (SGR 90-97) are also bold on the
    // Linux console, and the bold outlasts them; exact colours are not.
    bool brightForegroundsSetBold_;
    std::array<ColorParameter, 8> backgrounds_;

    // What the terminal was last told; empty when it is not known.
    std::optional<Position> cursor_;
    std::optional<Pen> pen_;
    std::optional<bool> cursorVisible_;
};

}  // namespace console::vt
