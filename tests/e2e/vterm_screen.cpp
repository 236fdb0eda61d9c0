#include "tests/e2e/vterm_screen.h"

#include <vterm.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace e2e {
namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// against the PC's (black, blue, green, cyan, red, magenta, brown, grey).
constexpr std::array<int, 8> pcFromAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA's own values of the 16 PC colours, in PC order, as a terminal
// told to show exact colours receives them.
constexpr std::array<std::uint32_t, 16> vgaColors = {
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
};

int pcColorOfRgb(const VTermColor& color) {
    const std::uint32_t rgb = (std::uint32_t{color.rgb.red} << 16) |
                              (std::uint32_t{color.rgb.green} << 8) | color.rgb.blue;
    for (std::size_t pc = 0; pc < vgaColors.size(); ++pc) {
        if (vgaColors[pc] == rgb) return static_cast<int>(pc);
    }
    return otherColor;
}

int pcColor(const VTermColor& color, bool isDefault) {
    if (isDefault) return defaultColor;
    if (VTERM_COLOR_IS_RGB(&color)) return pcColorOfRgb(color);
    if (color.indexed.idx > 15) return otherColor;
    const int index = color.indexed.idx;
    return pcFromAnsi[index % 8] + (index >= 8 ? 8 : 0);
}

char colorDigit(int color) {
    if (color == defaultColor) return '.';
    if (color < 0) return '?';
    return "0123456789abcdef"[color];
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
    vterm_screen_set_callbacks(screen_, &Callbacks::screen, this);
    vterm_screen_reset(screen_, 1);
}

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
    taken.swap(answers_);
    return taken;
}

Cell VtermScreen::cell(int row, int column) const {
    VTermScreenCell found{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &found);
    return {.glyph = found.chars[0] == 0 ? U' ' : static_cast<char32_t>(found.chars[0]),
            .foreground = pcColor(found.fg, VTERM_COLOR_IS_DEFAULT_FG(&found.fg)),
            .background = pcColor(found.bg, VTERM_COLOR_IS_DEFAULT_BG(&found.bg))};
}

std::string VtermScreen::text(int row, int first, int last) const {
    std::string shown;
    for (int column = first; column <= last; ++column) shown += utf8(cell(row, column).glyph);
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
    cells.reserve(static_cast<std::size_t>(rows_ * columns_));
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) cells.push_back(cell(row, column));
    }
    return cells;
}

char32_t prefillGlyph(int row, int column) {
    constexpr std::string_view alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    return static_cast<char32_t>(alphabet[static_cast<std::size_t>(row * 7 + column) % alphabet.size()]);
}

void prefill(VtermScreen& screen, int ansiForeground, int ansiBackground, int cursorRow,
             int cursorColumn) {
    char command[32];
    std::snprintf(command, sizeof command, "\x1b[0;%d;%dm", 30 + ansiForeground, 40 + ansiBackground);
    std::string bytes = command;
    for (int row = 1; row <= screen.rows(); ++row) {
        std::snprintf(command, sizeof command, "\x1b[%d;1H", row);
        bytes += command;
        for (int column = 1; column <= screen.columns(); ++column) {
            bytes += static_cast<char>(prefillGlyph(row, column));
        }
    }
    std::snprintf(command, sizeof command, "\x1b[0m\x1b[%d;%dH", cursorRow, cursorColumn);
    bytes += command;
    screen.feed(bytes);
}

std::string utf8(char32_t codePoint) {
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xc0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3f));
    } else if (codePoint < 0x10000) {
        bytes += static_cast<char>(0xe0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3f));
    } else {
        bytes += static_cast<char>(0xf0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3f));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3f));
    }
    return bytes;
}

std::string utf8(std::u32string_view codePoints) {
    std::string bytes;
    for (char32_t codePoint : codePoints) bytes += utf8(codePoint);
    return bytes;
}

std::string repeat(std::string_view text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
}

}  // namespace e2e
