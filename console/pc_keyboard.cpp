/*
 * Turns key presses and typed characters into key texts by table lookup. A named key with its
 * modifiers goes through pcKeyText(), which picks one column of its row and hands that code to
 * keyText(). A character of the US layout is looked up with usKeyTyping(), whose row holds the
 * Ctrl and Alt codes in the same form, ready for keyText(). Text typed as such goes through
 * characterKey(), which uses neither table and always gives a key. The tables are constant and no
 * state is kept between calls, so the functions can be called in any order.
 */
#include "console/pc_keyboard.h"

#include <algorithm>

#include "console/code_page_437.h"

namespace console {
namespace {

// The flag keeps apart keys that share a number: Ctrl+2 is scan(3), an extended key, while Ctrl+C
// is character(3), the plain byte 3. Swapping the two helpers in a table row would still compile
// but would give a different key.
constexpr PcCode scan(std::uint8_t code) { return {true, code}; }
constexpr PcCode character(std::uint8_t code) { return {false, code}; }
// The PC gives no key for this key with this modifier.
constexpr PcCode none = {false, 0};

// One row per key, with a column for each modifier held alone; combinations have no column of
// their own, and pcKeyText() settles them by its order of tests. The rows are filled by position,
// so the order of these members must stay that of the table's columns.
struct PcKeyCodes {
    PcKey key;
    PcCode plain, shifted, withCtrl, withAlt;
};

// The BIOS codes of the enhanced keyboard. Shift leaves the cursor and
// editing keys as they are; keypad 5 keeps 76 whatever is held. Alt with a
// keypad digit types a character by its number on the PC, which reaches no
// program as a key.
// clang-format off
constexpr PcKeyCodes pcKeyCodes[] = {
    // key                  plain           Shift           Ctrl            Alt
    {PcKey::f1,             scan(59),       scan(84),       scan(94),       scan(104)},
    {PcKey::f2,             scan(60),       scan(85),       scan(95),       scan(105)},
    {PcKey::f3,             scan(61),       scan(86),       scan(96),       scan(106)},
    {PcKey::f4,             scan(62),       scan(87),       scan(97),       scan(107)},
    {PcKey::f5,             scan(63),       scan(88),       scan(98),       scan(108)},
    {PcKey::f6,             scan(64),       scan(89),       scan(99),       scan(109)},
    {PcKey::f7,             scan(65),       scan(90),       scan(100),      scan(110)},
    {PcKey::f8,             scan(66),       scan(91),       scan(101),      scan(111)},
    {PcKey::f9,             scan(67),       scan(92),       scan(102),      scan(112)},
    {PcKey::f10,            scan(68),       scan(93),       scan(103),      scan(113)},
    {PcKey::f11,            scan(133),      scan(135),      scan(137),      scan(139)},
    {PcKey::f12,            scan(134),      scan(136),      scan(138),      scan(140)},
    {PcKey::home,           scan(71),       scan(71),       scan(119),      scan(151)},
    {PcKey::up,             scan(72),       scan(72),       scan(141),      scan(152)},
    {PcKey::pageUp,         scan(73),       scan(73),       scan(132),      scan(153)},
    {PcKey::left,           scan(75),       scan(75),       scan(115),      scan(155)},
    {PcKey::begin,          scan(76),       scan(76),       scan(76),       scan(76)},
    {PcKey::right,          scan(77),       scan(77),       scan(116),      scan(157)},
    {PcKey::end,            scan(79),       scan(79),       scan(117),      scan(159)},
    {PcKey::down,           scan(80),       scan(80),       scan(145),      scan(160)},
    {PcKey::pageDown,       scan(81),       scan(81),       scan(118),      scan(161)},
    {PcKey::insert,         scan(82),       scan(82),       scan(146),      scan(162)},
    {PcKey::del,            scan(83),       scan(83),       scan(147),      scan(163)},
    {PcKey::tab,            character(9),   scan(15),       scan(148),      scan(165)},
    {PcKey::enter,          character(13),  character(13),  character(10),  scan(28)},
    {PcKey::backspace,      character(8),   character(8),   character(127), scan(14)},
    {PcKey::escape,         character(27),  character(27),  character(27),  scan(1)},
    {PcKey::keypad0,        character('0'), character('0'), none,           none},
    {PcKey::keypad1,        character('1'), character('1'), none,           none},
    {PcKey::keypad2,        character('2'), character('2'), none,           none},
    {PcKey::keypad3,        character('3'), character('3'), none,           none},
    {PcKey::keypad4,        character('4'), character('4'), none,           none},
    {PcKey::keypad5,        character('5'), character('5'), none,           none},
    {PcKey::keypad6,        character('6'), character('6'), none,           none},
    {PcKey::keypad7,        character('7'), character('7'), none,           none},
    {PcKey::keypad8,        character('8'), character('8'), none,           none},
    {PcKey::keypad9,        character('9'), character('9'), none,           none},
    {PcKey::keypadPoint,    character('.'), character('.'), none,           none},
    {PcKey::keypadSlash,    character('/'), character('/'), scan(149),      scan(164)},
    {PcKey::keypadStar,     character('*'), character('*'), scan(150),      scan(55)},
    {PcKey::keypadMinus,    character('-'), character('-'), scan(142),      scan(74)},
    {PcKey::keypadPlus,     character('+'), character('+'), scan(144),      scan(78)},
    {PcKey::keypadEnter,    character(13),  character(13),  character(10),  scan(166)},
    // Not on the PC keypad: their characters only.
    {PcKey::keypadEquals,   character('='), character('='), none,           none},
    {PcKey::keypadComma,    character(','), character(','), none,           none},
};
// clang-format on

// clang-format off
constexpr UsKey usKeys[] = {
    // key  Shift   Ctrl            Alt
    {'`',   '~',    none,           scan(41)},
    {'1',   '!',    none,           scan(120)},
    {'2',   '@',    scan(3),        scan(121)},
    {'3',   '#',    none,           scan(122)},
    {'4',   '$',    none,           scan(123)},
    {'5',   '%',    none,           scan(124)},
    {'6',   '^',    character(30),  scan(125)},
    {'7',   '&',    none,           scan(126)},
    {'8',   '*',    none,           scan(127)},
    {'9',   '(',    none,           scan(128)},
    {'0',   ')',    none,           scan(129)},
    {'-',   '_',    character(31),  scan(130)},
    {'=',   '+',    none,           scan(131)},
    {'q',   'Q',    character(17),  scan(16)},
    {'w',   'W',    character(23),  scan(17)},
    {'e',   'E',    character(5),   scan(18)},
    {'r',   'R',    character(18),  scan(19)},
    {'t',   'T',    character(20),  scan(20)},
    {'y',   'Y',    character(25),  scan(21)},
    {'u',   'U',    character(21),  scan(22)},
    {'i',   'I',    character(9),   scan(23)},
    {'o',   'O',    character(15),  scan(24)},
    {'p',   'P',    character(16),  scan(25)},
    {'[',   '{',    character(27),  scan(26)},
    {']',   '}',    character(29),  scan(27)},
    {'\\',  '|',    character(28),  scan(43)},
    {'a',   'A',    character(1),   scan(30)},
    {'s',   'S',    character(19),  scan(31)},
    {'d',   'D',    character(4),   scan(32)},
    {'f',   'F',    character(6),   scan(33)},
    {'g',   'G',    character(7),   scan(34)},
    {'h',   'H',    character(8),   scan(35)},
    {'j',   'J',    character(10),  scan(36)},
    {'k',   'K',    character(11),  scan(37)},
    {'l',   'L',    character(12),  scan(38)},
    {';',   ':',    none,           scan(39)},
    {'\'',  '"',    none,           scan(40)},
    {'z',   'Z',    character(26),  scan(44)},
    {'x',   'X',    character(24),  scan(45)},
    {'c',   'C',    character(3),   scan(46)},
    {'v',   'V',    character(22),  scan(47)},
    {'b',   'B',    character(2),   scan(48)},
    {'n',   'N',    character(14),  scan(49)},
    {'m',   'M',    character(13),  scan(50)},
    {',',   '<',    none,           scan(51)},
    {'.',   '>',    none,           scan(52)},
    {'/',   '?',    none,           scan(53)},
    {' ',   ' ',    scan(3),        character(' ')},
};
// clang-format on

}  // namespace

// The modifiers are tested from the strongest down and the first one held decides. F1 with Ctrl
// and Shift has modifiers 4 + 1 = 5: the Alt bit (2) is clear, the Ctrl bit (4) is set, so the
// result is scan(94) and Shift is not looked at. Bits outside these three, such as Caps Lock (64),
// match no test and leave the plain column.
std::optional<KeyText> pcKeyText(KeyPress press) {
    // The row is used without a check for the end, which holds because each PcKey has a row in the
    // table. A key added to the enum needs its row too, or this would read past the array.
    const auto row = std::ranges::find(pcKeyCodes, press.key, &PcKeyCodes::key);
    return keyText((press.modifiers & alt)     ? row->withAlt
                   : (press.modifiers & ctrl)  ? row->withCtrl
                   : (press.modifiers & shift) ? row->shifted
                                               : row->plain);
}

std::optional<KeyText> keyText(PcCode code) {
    // Extended codes leave before the test for 0, since 0 means "no key" only for a character.
    // Ctrl with keypad 5 is `none`, that is {false, 0}, and so comes out empty.
    if (code.extended) return extendedKey(code.code);
    if (code.code == 0) return std::nullopt;
    return KeyText{static_cast<char>(code.code)};
}

// Searches both character columns, so the two characters of a key lead to the same row: '1' and
// '!' both find the row whose Alt code is scan(120). The pointer refers to a constant table and
// stays valid for the whole run. A control code such as 13 is in neither column and gives null, so
// Enter has to come through pcKeyText().
const UsKey* usKeyTyping(char32_t typed) {
    const auto row = std::ranges::find_if(usKeys, [typed](const UsKey& key) {
        // The cast to unsigned char keeps a negative char from widening to a huge char32_t, so the
        // comparison is by byte value.
        return static_cast<unsigned char>(key.base) == typed ||
               static_cast<unsigned char>(key.shifted) == typed;
    });
    return row == std::ranges::end(usKeys) ? nullptr : &*row;
}

// Gives a key for whatever comes in, with no empty result to handle. 'A' becomes byte 65 and é
// becomes byte 0x82, while a character outside the code page becomes 0xff.
KeyText characterKey(char32_t codePoint) {
    constexpr char unshownCharacter = '\xff';
    const std::optional<std::uint8_t> byte = codePage437Byte(codePoint);
    // The missing byte is tested first, as the other two tests read it. The range tests keep text
    // from passing for a control key: the left arrow U+2190 is byte 27 in the code page, and
    // returned as it is it would be the same key as Escape.
    if (!byte || *byte < 0x20 || *byte == 0x7f) return KeyText{unshownCharacter};
    return KeyText{static_cast<char>(*byte)};
}

}  // namespace console
