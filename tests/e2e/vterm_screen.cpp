/*
 * Feeds a program's bytes to libvterm and reads the resulting screen back in the PC colour numbers
 * the tests use. During feed libvterm calls back into the object, which gathers the terminal's
 * answers and the cursor's visibility; cells and the cursor position are asked of libvterm at each
 * read. The row readers and snapshot all go through cell, which translates positions, blanks and
 * colours. The found screen is painted as plain bytes through the same feed.
 */
#include "tests/e2e/vterm_screen.h"

#include <vterm.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "console/utf8.h"
#include "tests/support/found_screen.h"
#include "tests/support/pc_palette.h"

namespace e2e {
namespace {

// The green on blue the found screen is painted in, as ANSI colours.
constexpr int foundAnsiForeground = 2;
constexpr int foundAnsiBackground = 4;
// ANSI and PC numbers order the colours differently: blue is 4 in ANSI and 1 on the PC. These
// checks make sure that what is painted reads back through pcColor as the found screen's colours.
static_assert(rere::testing::pcOfAnsi(foundAnsiForeground) == rere::testing::foundForeground);
static_assert(rere::testing::pcOfAnsi(foundAnsiBackground) == rere::testing::foundBackground);

int pcColorOfRgb(const VTermColor& color) {
    // Packed as 0xRRGGBB: red 170 with no green or blue gives 0xAA0000.
    const std::uint32_t rgb = (std::uint32_t{color.rgb.red} << 16) |
                              (std::uint32_t{color.rgb.green} << 8) | color.rgb.blue;
    return rere::testing::pcOfVga(rgb).value_or(otherColor);
}

int pcColor(const VTermColor& color, bool isDefault) {
    // A default colour in libvterm also carries an indexed or RGB value, so this test comes first;
    // otherwise the default would read as a plain colour.
    if (isDefault) return defaultColor;
    if (VTERM_COLOR_IS_RGB(&color)) return pcColorOfRgb(color);
    // Entries 16 to 255 of the 256-colour palette have no PC number.
    if (color.indexed.idx > 15) return otherColor;
    return rere::testing::pcOfAnsi(color.indexed.idx);
}

}  // namespace

struct VtermScreen::Callbacks {
    static void output(const char* bytes, std::size_t length, void* user) {
        static_cast<VtermScreen*>(user)->answers_.append(bytes, length);
    }

    static int settermprop(VTermProp property, VTermValue* value, void* user) {
        if (property == VTERM_PROP_CURSORVISIBLE) {
            static_cast<VtermScreen*>(user)->cursorVisible_ = value->boolean != 0;
        }
        return 1;
    }

    // libvterm keeps a pointer to this table, so it needs static storage. Events with a null entry
    // are passed over.
    static constexpr VTermScreenCallbacks screen = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = settermprop,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
};

VtermScreen::VtermScreen(int rows, int columns)
    : rows_(rows), columns_(columns), terminal_(vterm_new(rows, columns)) {
    if (!terminal_) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(terminal_, 1);
    vterm_output_set_callback(terminal_, Callbacks::output, this);
    screen_ = vterm_obtain_screen(terminal_);
    // The callbacks go in before the reset, so the visibility that the reset sets is reported too.
    // From here libvterm holds this object's address, so the object must stay where it is.
    vterm_screen_set_callbacks(screen_, &Callbacks::screen, this);
    vterm_screen_reset(screen_, 1);
}

// This frees screen_ as well, which belongs to terminal_.
VtermScreen::~VtermScreen() { vterm_free(terminal_); }

void VtermScreen::feed(std::string_view bytes) {
    vterm_input_write(terminal_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(terminal_, rows, columns);
    vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::takeAnswers() {
    std::string taken;
    // The swap leaves answers_ empty, so each answer is handed out once.
    taken.swap(answers_);
    return taken;
}

Cell VtermScreen::cell(int row, int column) const {
    // libvterm counts from 0, so row 1, column 1 is asked for as 0, 0. A cell with no character
    // has a zero first code point and is given as a blank.
    VTermScreenCell found{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &found);
    return {.glyph = found.chars[0] == 0 ? U' ' : static_cast<char32_t>(found.chars[0]),
            .foreground = pcColor(found.fg, VTERM_COLOR_IS_DEFAULT_FG(&found.fg)),
            .background = pcColor(found.bg, VTERM_COLOR_IS_DEFAULT_BG(&found.bg))};
}

std::string VtermScreen::text(int row, int first, int last) const {
    std::string shown;
    for (int column = first; column <= last; ++column)
        console::appendUtf8(shown, cell(row, column).glyph);
    return shown;
}

std::string VtermScreen::foregrounds(int row, int first, int last) const {
    std::string digits;
    for (int column = first; column <= last; ++column) {
        digits += colorDigit(cell(row, column).foreground);
    }
    return digits;
}

std::string VtermScreen::backgrounds(int row, int first, int last) const {
    std::string digits;
    for (int column = first; column <= last; ++column) {
        digits += colorDigit(cell(row, column).background);
    }
    return digits;
}

CursorState VtermScreen::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return {.row = position.row + 1, .column = position.col + 1, .visible = cursorVisible_};
}

std::vector<Cell> VtermScreen::snapshot() const {
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_));
    // Row by row from the top: at 80 columns, row 2, column 3 lands at index 82.
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) cells.push_back(cell(row, column));
    }
    return cells;
}

std::string foundScreenBytes(int rows, int columns, int cursorRow, int cursorColumn) {
    char command[32];
    std::snprintf(command, sizeof command, "\x1b[0;%d;%dm", 30 + foundAnsiForeground,
                  40 + foundAnsiBackground);
    std::string bytes = command;
    for (int row = 1; row <= rows; ++row) {
        // Each row is addressed on its own, so the painting does not depend on how the terminal
        // wraps after the last column.
        std::snprintf(command, sizeof command, "\x1b[%d;1H", row);
        bytes += command;
        for (int column = 1; column <= columns; ++column) {
            bytes += rere::testing::foundGlyph(row, column);
        }
    }
    std::snprintf(command, sizeof command, "\x1b[0m\x1b[%d;%dH", cursorRow, cursorColumn);
    bytes += command;
    return bytes;
}

// The size is read from the screen at the call, so after a resize the new size is painted.
void prefillFoundScreen(VtermScreen& screen, int cursorRow, int cursorColumn) {
    screen.feed(foundScreenBytes(screen.rows(), screen.columns(), cursorRow, cursorColumn));
}

}  // namespace e2e
