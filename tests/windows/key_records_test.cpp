// Key events as real Windows consoles and wine send them, and the PC keys
// they must give: one table, each row a record and its key.
#include "console/windows/key_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/key_text.h"

namespace console::windows {
namespace {

using rere::testing::describeKey;
using rere::testing::pc;

// Shift counts for some keys and not for others: the table expects Shift+F7 and Shift+Tab, but
// plain Up for Shift+Up and Alt+A for Alt+Shift+A.
constexpr DWORD shift = SHIFT_PRESSED;
// The left Ctrl alone; the row for the right one names RIGHT_CTRL_PRESSED itself and expects the
// same \x03 from C.
constexpr DWORD ctrl = LEFT_CTRL_PRESSED;
constexpr DWORD alt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt with left Ctrl, so the state alone can't tell it from
// Ctrl+Alt held together. The typed character decides: Q with '@' is the key '@', Q with 0 is
// Alt+Q.
constexpr DWORD altGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// Set for the cursor keys beside the keypad, and for Enter and / on the keypad. It makes no
// difference to Up, but it separates Alt+Keypad Enter from Alt+Enter, which share VK_RETURN.
constexpr DWORD enhanced = ENHANCED_KEY;
// A toggle that is on, not a key held down, so it must not count as a modifier: keypad 7 with it
// is a plain '7'.
constexpr DWORD numLock = NUMLOCK_ON;

// Only the rows for a release name a direction; the others take the default of Row.
enum Direction { pressed, released };

// One key event and the key it must give. The table fills the fields by position, so their order
// has to match its columns, and direction stays last because rows may leave it out.
struct Row {
    const char* what;
    // Zero where a character arrives without a key, as for a glyph typed into the console.
    WORD virtualKey;
    // One UTF-16 unit, or 0 when the key types nothing. A character outside the basic plane takes
    // two records: 0xd83d expects no key and 0xde00 expects unshown, so the pair yields one key,
    // not two.
    wchar_t typed;
    DWORD state;
    // Empty when the record must give no key at all, as for Shift alone; that differs from
    // unshown, which is a key.
    std::optional<KeyText> key;
    Direction direction = pressed;
};

// A key of one byte, which for characters beyond ASCII is not their Unicode value: the é of
// Alt+130 (0x00e9) is expected as \x82, the glyph 0x2591 as \xb0.
KeyText key(char c) { return KeyText{c}; }

// Expected for typed characters that give no byte of their own, such as the euro sign. The control
// glyph 0x263a gives it too, not the \x01 that Ctrl+A gives. It has to stand above rows, whose
// initializers copy it: objects of one file are set up in the order of their definitions.
const KeyText unshown = key('\xff');

// clang-format off
const Row rows[] = {
    // what                              virtual key   typed    state                key
    {"ESC with its character",           VK_ESCAPE,    0x1b,    0,                   key('\x1b')},
    {"ESC without (wine)",               VK_ESCAPE,    0,       0,                   key('\x1b')},
    {"Alt+ESC",                          VK_ESCAPE,    0x1b,    alt,                 pc("Alt+Esc")},
    {"F1",                               VK_F1,        0,       0,                   pc("F1")},
    {"F7",                               VK_F7,        0,       0,                   pc("F7")},
    {"Shift+F7",                         VK_F7,        0,       shift,               pc("Shift+F7")},
    {"Ctrl+F7",                          VK_F7,        0,       ctrl,                pc("Ctrl+F7")},
    {"Alt+F7",                           VK_F7,        0,       alt,                 pc("Alt+F7")},
    {"Ctrl+Shift+F7: Ctrl wins",         VK_F7,        0,       ctrl | shift,        pc("Ctrl+F7")},
    {"Alt+Ctrl+F7: Alt wins",            VK_F7,        0,       alt | ctrl,          pc("Alt+F7")},
    {"F12",                              VK_F12,       0,       0,                   pc("F12")},
    {"Shift+F12",                        VK_F12,       0,       shift,               pc("Shift+F12")},
    {"Up beside the keypad",             VK_UP,        0,       enhanced,            pc("Up")},
    {"Up on the keypad (wine's form)",   VK_UP,        0,       0,                   pc("Up")},
    {"Shift+Up",                         VK_UP,        0,       enhanced | shift,    pc("Up")},
    {"Ctrl+Up",                          VK_UP,        0,       enhanced | ctrl,     pc("Ctrl+Up")},
    {"Alt+Up",                           VK_UP,        0,       enhanced | alt,      pc("Alt+Up")},
    {"Home",                             VK_HOME,      0,       enhanced,            pc("Home")},
    {"Home on the keypad",               VK_HOME,      0,       0,                   pc("Home")},
    {"End",                              VK_END,       0,       enhanced,            pc("End")},
    {"PgUp",                             VK_PRIOR,     0,       enhanced,            pc("PgUp")},
    {"Ctrl+PgUp",                        VK_PRIOR,     0,       enhanced | ctrl,     pc("Ctrl+PgUp")},
    {"PgDn",                             VK_NEXT,      0,       enhanced,            pc("PgDn")},
    {"Left",                             VK_LEFT,      0,       enhanced,            pc("Left")},
    {"Ins",                              VK_INSERT,    0,       enhanced,            pc("Ins")},
    {"Del",                              VK_DELETE,    0,       enhanced,            pc("Del")},
    {"Ctrl+Del",                         VK_DELETE,    0,       enhanced | ctrl,     pc("Ctrl+Del")},
    {"keypad 5, Num Lock off",           VK_CLEAR,     0,       0,                   pc("Keypad 5")},
    {"keypad 7, Num Lock on",            VK_NUMPAD7,   '7',     numLock,             key('7')},
    {"Alt+keypad 7 starts a number",     VK_NUMPAD7,   0,       alt | numLock,       std::nullopt},
    {"Alt released after Alt+130",       VK_MENU,      0x00e9,  numLock,             key('\x82'), released},
    {"Enter",                            VK_RETURN,    '\r',    0,                   key('\r')},
    {"Ctrl+Enter",                       VK_RETURN,    '\n',    ctrl,                key('\n')},
    {"Alt+Enter",                        VK_RETURN,    '\r',    alt,                 pc("Alt+Enter")},
    {"keypad Enter",                     VK_RETURN,    '\r',    enhanced,            key('\r')},
    {"Alt+keypad Enter",                 VK_RETURN,    '\r',    enhanced | alt,      pc("Alt+Keypad Enter")},
    {"keypad /",                         VK_DIVIDE,    '/',     enhanced,            key('/')},
    {"Ctrl+keypad /",                    VK_DIVIDE,    0,       enhanced | ctrl,     pc("Ctrl+Keypad /")},
    {"Tab",                              VK_TAB,       '\t',    0,                   key('\t')},
    {"Shift+Tab",                        VK_TAB,       '\t',    shift,               pc("Shift+Tab")},
    {"Backspace",                        VK_BACK,      '\b',    0,                   key('\b')},
    {"Ctrl+Backspace",                   VK_BACK,      0x7f,    ctrl,                key('\x7f')},
    {"a",                                'A',          'a',     0,                   key('a')},
    {"Shift+A",                          'A',          'A',     shift,               key('A')},
    {"A with Caps Lock",                 'A',          'A',     CAPSLOCK_ON,         key('A')},
    {"Ctrl+C as a key event",            'C',          0x03,    ctrl,                key('\x03')},
    {"Ctrl+C with the right Ctrl",       'C',          0x03,    RIGHT_CTRL_PRESSED,  key('\x03')},
    {"Ctrl+A",                           'A',          0x01,    ctrl,                key('\x01')},
    {"Ctrl+] ",                          VK_OEM_6,     0x1d,    ctrl,                key('\x1d')},
    {"Ctrl+2 typing nothing",            '2',          0,       ctrl,                pc("Ctrl+2")},
    {"Ctrl+1: no PC key",                '1',          0,       ctrl,                std::nullopt},
    {"Alt+a",                            'A',          'a',     alt,                 pc("Alt+A")},
    {"Alt+Shift+A",                      'A',          'A',     alt | shift,         pc("Alt+A")},
    {"Alt+a typing nothing",             'A',          0,       alt,                 pc("Alt+A")},
    {"Right Alt+q, no AltGr",            'Q',          'q',     RIGHT_ALT_PRESSED,   pc("Alt+Q")},
    {"Alt+]",                            VK_OEM_6,     ']',     alt,                 pc("Alt+]")},
    {"Alt+] typing nothing",             VK_OEM_6,     0,       alt,                 pc("Alt+]")},
    {"Alt+1",                            '1',          '1',     alt,                 pc("Alt+1")},
    {"Alt+Space",                        VK_SPACE,     ' ',     alt,                 key(' ')},
    {"AltGr+Q typing @",                 'Q',          '@',     altGr,               key('@')},
    {"AltGr+E typing the euro sign",     'E',          0x20ac,  altGr,               unshown},
    {"Ctrl+Alt+Q typing nothing",        'Q',          0,       altGr,               pc("Alt+Q")},
    {"a glyph of the chart typed",       0,            0x2591,  0,                   key('\xb0')},
    {"a control glyph typed",            0,            0x263a,  0,                   unshown},
    {"first half of a surrogate pair",   0,            0xd83d,  0,                   std::nullopt},
    {"second half of a surrogate pair",  0,            0xde00,  0,                   unshown},
    {"a release",                        'A',          'a',     0,                   std::nullopt, released},
    {"Shift alone",                      VK_SHIFT,     0,       shift,               std::nullopt},
    {"Alt alone, released",              VK_MENU,      0,       0,                   std::nullopt, released},
    {"Ctrl+Break",                       VK_CANCEL,    0x03,    ctrl | enhanced,     std::nullopt},
    {"Pause",                            VK_PAUSE,     0,       0,                   std::nullopt},
    {"Home from tmux under wine",        0,            0,       0,                   std::nullopt},
};
// clang-format on

std::string describe(const std::optional<KeyText>& key) {
    // An empty optional must not be dereferenced, so it gets words of its own; a failure then
    // shows "no key" against the description of the key.
    return key ? describeKey(*key) : "no key";
}

// Turns each row into a fresh record and compares the key it gives with the row's. No state is
// carried from row to row, so a row can be added or moved without touching its neighbours.
// EXPECT_EQ lets the loop go on after a mismatch, so one run lists all the rows that fail.
TEST(KeyRecords, GiveThePcKeysOfAPcKeyboard) {
    for (const Row& row : rows) {
        // Zeroed first, so the fields the table has no column for, such as the scan code, hold 0
        // and not leftovers.
        KEY_EVENT_RECORD record{};
        // A release normally gives nothing, even for A with its 'a'. The exception is Alt coming
        // up with a character, which ends a number typed on the keypad: VK_MENU with 0x00e9 gives
        // a key, VK_MENU with 0 gives none.
        record.bKeyDown = row.direction == pressed;
        // A single press, not the repeats of a held key gathered in one record.
        record.wRepeatCount = 1;
        record.wVirtualKeyCode = row.virtualKey;
        // uChar is a union; the wide member is the one that can hold values such as 0x20ac, which
        // don't fit the char beside it.
        record.uChar.UnicodeChar = row.typed;
        record.dwControlKeyState = row.state;
        // Both sides are compared as text, so that a mismatch can be read. All rows fail at this
        // same line, and row.what tells which one it was.
        EXPECT_EQ(describe(pcKeyOf(record)), describe(row.key)) << row.what;
    }
}

}  // namespace
}  // namespace console::windows
