#include "console/vt/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/key_text.h"

namespace console::vt {
namespace {

using namespace std::chrono_literals;
using Clock = KeyDecoder::Clock;

const Clock::time_point start = Clock::time_point{} + 1h;

using rere::testing::describeKey;
using rere::testing::pc;
using rere::testing::pcKeyNamed;
using rere::testing::printable;

// Readable forms, so that a failure shows the input and the keys.
std::string describe(const std::vector<KeyText>& keys) {
    std::string out;
    for (const KeyText& key : keys) {
        out += describeKey(key) + " | ";
    }
    return out;
}

std::vector<KeyText> takeAll(KeyDecoder& decoder) {
    std::vector<KeyText> keys;
    for (KeyText key = decoder.takeKey(); !key.empty(); key = decoder.takeKey()) {
        keys.push_back(key);
    }
    return keys;
}

KeyText key(char c) { return KeyText{c}; }
const KeyText esc = key('\x1b');

// How a decoder starts: under which terminal family, and how many cursor
// position queries wait for their answers.
struct DecoderStart {
    DecoderStart(TerminalFamily family, int cursorQueries = 0)
        : family(family), cursorQueries(cursorQueries) {}

    TerminalFamily family;
    int cursorQueries;
};

// The start-up queries ask for the cursor position twice.
constexpr int startQueries = 2;

KeyDecoder decoderFor(DecoderStart initial) {
    KeyDecoder decoder(initial.family);
    for (int query = 0; query < initial.cursorQueries; ++query) decoder.expectCursorReport();
    return decoder;
}

// The keys a decoder gives, then the terminal's answers it took, readable.
std::string outcome(KeyDecoder& decoder) {
    std::string out = describe(takeAll(decoder));
    while (const std::optional<CursorReport> report = decoder.takeCursorReport()) {
        out +=
            "cursor " + std::to_string(report->row) + ";" + std::to_string(report->column) + " | ";
    }
    if (const std::optional<int> flags = decoder.takeKeyboardFlagsReport()) {
        out += "flags " + std::to_string(*flags) + " | ";
    }
    return out;
}

// Everything `bytes` gives once no more input comes.
std::string decodeAll(DecoderStart initial, std::string_view bytes) {
    KeyDecoder decoder = decoderFor(initial);
    decoder.feed(bytes, start);
    decoder.expire(start + 1s);
    return outcome(decoder);
}

struct Case {
    std::string bytes;
    std::vector<KeyText> keys;
    // The terminal's answers among the bytes, as outcome() writes them.
    std::string answers{};
};

std::string expected(const Case& c) { return describe(c.keys) + c.answers; }

using Table = std::vector<Case>;

void expectTable(DecoderStart initial, const Table& table) {
    for (const Case& c : table) {
        EXPECT_EQ(decodeAll(initial, c.bytes), expected(c)) << "input: " << printable(c.bytes);
    }
}

// xterm, VTE, kitty and alacritty, and tmux and screen, which re-send
// the same forms.
// clang-format off
const Table xtermKeys = {
    {"\x1bOP", {pc("F1")}},      {"\x1bOQ", {pc("F2")}},      {"\x1bOR", {pc("F3")}},
    {"\x1bOS", {pc("F4")}},      {"\x1b[15~", {pc("F5")}},    {"\x1b[17~", {pc("F6")}},
    {"\x1b[18~", {pc("F7")}},    {"\x1b[19~", {pc("F8")}},    {"\x1b[20~", {pc("F9")}},
    {"\x1b[21~", {pc("F10")}},   {"\x1b[23~", {pc("F11")}},   {"\x1b[24~", {pc("F12")}},
    // Shift, Ctrl and Alt on function keys.
    {"\x1b[1;2P", {pc("Shift+F1")}},     {"\x1b[1;2R", {pc("Shift+F3")}},
    {"\x1b[15;2~", {pc("Shift+F5")}},    {"\x1b[23;2~", {pc("Shift+F11")}},
    {"\x1b[1;5P", {pc("Ctrl+F1")}},      {"\x1b[15;5~", {pc("Ctrl+F5")}},
    {"\x1b[24;5~", {pc("Ctrl+F12")}},    {"\x1b[1;3S", {pc("Alt+F4")}},
    {"\x1b[21;3~", {pc("Alt+F10")}},     {"\x1b[24;3~", {pc("Alt+F12")}},
    {"\x1bO2P", {pc("Shift+F1")}},       {"\x1b[R", {pc("F3")}},
    // terminology: Alt+F1-F4 (and only those) as CSI O m X.
    {"\x1b[O3P", {pc("Alt+F1")}},       {"\x1b[O3Q", {pc("Alt+F2")}},
    {"\x1b[O3R", {pc("Alt+F3")}},       {"\x1b[O3S", {pc("Alt+F4")}},
    {"\x1b[O5P", {pc("Ctrl+F1")}},
    // Shift+F3..F10 as F13..F20.
    {"\x1b[25~", {pc("Shift+F3")}},    {"\x1b[26~", {pc("Shift+F4")}},
    {"\x1b[28~", {pc("Shift+F5")}},    {"\x1b[29~", {pc("Shift+F6")}},
    {"\x1b[31~", {pc("Shift+F7")}},    {"\x1b[32~", {pc("Shift+F8")}},
    {"\x1b[33~", {pc("Shift+F9")}},    {"\x1b[34~", {pc("Shift+F10")}},
    // Cursor and editing keys, normal and application mode, tmux's 1~ 4~.
    {"\x1b[A", {pc("Up")}},      {"\x1b[B", {pc("Down")}},    {"\x1b[C", {pc("Right")}},
    {"\x1b[D", {pc("Left")}},    {"\x1bOA", {pc("Up")}},      {"\x1bOD", {pc("Left")}},
    {"\x1b[H", {pc("Home")}},    {"\x1b[F", {pc("End")}},     {"\x1bOH", {pc("Home")}},
    {"\x1bOF", {pc("End")}},     {"\x1b[1~", {pc("Home")}},   {"\x1b[4~", {pc("End")}},
    {"\x1b[2~", {pc("Ins")}},    {"\x1b[3~", {pc("Del")}},    {"\x1b[5~", {pc("PgUp")}},
    {"\x1b[6~", {pc("PgDn")}},
    // Ctrl forms.
    {"\x1b[1;5H", {pc("Ctrl+Home")}},    {"\x1b[1;5A", {pc("Ctrl+Up")}},
    {"\x1b[5;5~", {pc("Ctrl+PgUp")}},    {"\x1b[1;5D", {pc("Ctrl+Left")}},
    {"\x1b[1;5C", {pc("Ctrl+Right")}},   {"\x1b[1;5F", {pc("Ctrl+End")}},
    {"\x1b[1;5B", {pc("Ctrl+Down")}},    {"\x1b[6;5~", {pc("Ctrl+PgDn")}},
    {"\x1b[2;5~", {pc("Ctrl+Ins")}},     {"\x1b[3;5~", {pc("Ctrl+Del")}},
    // Alt forms.
    {"\x1b[1;3H", {pc("Alt+Home")}},    {"\x1b[1;3A", {pc("Alt+Up")}},
    {"\x1b[5;3~", {pc("Alt+PgUp")}},    {"\x1b[1;3D", {pc("Alt+Left")}},
    {"\x1b[1;3C", {pc("Alt+Right")}},   {"\x1b[1;3F", {pc("Alt+End")}},
    {"\x1b[1;3B", {pc("Alt+Down")}},    {"\x1b[6;3~", {pc("Alt+PgDn")}},
    {"\x1b[2;3~", {pc("Alt+Ins")}},     {"\x1b[3;3~", {pc("Alt+Del")}},
    // Shift leaves cursor keys plain; Alt beats Ctrl beats Shift; Meta is ignored.
    {"\x1b[1;2A", {pc("Up")}},          {"\x1b[6;2~", {pc("PgDn")}},
    {"\x1b[1;6D", {pc("Ctrl+Left")}},   {"\x1b[1;4B", {pc("Alt+Down")}},
    {"\x1b[1;7D", {pc("Alt+Left")}},    {"\x1b[1;8A", {pc("Alt+Up")}},
    {"\x1b[15;8~", {pc("Alt+F5")}},     {"\x1b[1;9A", {pc("Up")}},
    // Keypad 5, keypad Enter, Shift+Tab, tmux's LF for keypad Enter.
    {"\x1b[E", {pc("Keypad 5")}},    {"\x1bOE", {pc("Keypad 5")}},
    {"\x1bOM", {key('\r')}},         {"\x1b[Z", {pc("Shift+Tab")}},
    {"\n", {key('\r')}},
    // With no answer awaited, ESC before a sequence is Alt: Alt+Shift+F3.
    {"\x1b\x1b[1;2R", {pc("Alt+F3")}},
    // Several keys in one read.
    {"\x1b[A\x1b[Bx\x1bOP", {pc("Up"), pc("Down"), key('x'), pc("F1")}},
};
// clang-format on

// clang-format off
const Table rxvtKeys = {
    {"\x1b[11~", {pc("F1")}},    {"\x1b[12~", {pc("F2")}},    {"\x1b[13~", {pc("F3")}},
    {"\x1b[14~", {pc("F4")}},    {"\x1b[15~", {pc("F5")}},    {"\x1b[21~", {pc("F10")}},
    {"\x1b[7~", {pc("Home")}},   {"\x1b[8~", {pc("End")}},
    // Shift+Fn as F(n+10), Shift+F11/F12 with $.
    {"\x1b[23~", {pc("Shift+F1")}},    {"\x1b[24~", {pc("Shift+F2")}},
    {"\x1b[25~", {pc("Shift+F3")}},    {"\x1b[34~", {pc("Shift+F10")}},
    {"\x1b[23$", {pc("Shift+F11")}},   {"\x1b[24$", {pc("Shift+F12")}},
    // Ctrl with ^, Ctrl+Shift with @ or on F(n+10).
    {"\x1b[11^", {pc("Ctrl+F1")}},    {"\x1b[21^", {pc("Ctrl+F10")}},
    {"\x1b[23^", {pc("Ctrl+F11")}},   {"\x1b[24^", {pc("Ctrl+F12")}},
    {"\x1b[25^", {pc("Ctrl+F3")}},    {"\x1b[7^", {pc("Ctrl+Home")}},
    {"\x1b[5^", {pc("Ctrl+PgUp")}},   {"\x1b[3^", {pc("Ctrl+Del")}},
    {"\x1b[8@", {pc("Ctrl+End")}},    {"\x1b[2@", {pc("Ctrl+Ins")}},
    {"\x1b[3$", {pc("Del")}},         {"\x1b[7$", {pc("Home")}},
    // Arrows: Shift with CSI a-d, Ctrl with SS3 a-d.
    {"\x1b[a", {pc("Up")}},           {"\x1b[d", {pc("Left")}},
    {"\x1bOa", {pc("Ctrl+Up")}},      {"\x1bOb", {pc("Ctrl+Down")}},
    {"\x1bOc", {pc("Ctrl+Right")}},   {"\x1bOd", {pc("Ctrl+Left")}},
    // Alt as ESC before the unmodified sequence.
    {"\x1b\x1b[11~", {pc("Alt+F1")}},    {"\x1b\x1b[A", {pc("Alt+Up")}},
    {"\x1b\x1bOd", {pc("Alt+Left")}},    {"\x1b\x1b[23~", {pc("Alt+F1")}},
    {"\x1b\x1b[6~", {pc("Alt+PgDn")}},   {"\x1b[Z", {pc("Shift+Tab")}},
};
// clang-format on

// clang-format off
const Table linuxConsoleKeys = {
    {"\x1b[[A", {pc("F1")}},              {"\x1b[[B", {pc("F2")}},
    {"\x1b[[C", {pc("F3")}},              {"\x1b[[D", {pc("F4")}},
    {"\x1b[[E", {pc("F5")}},              {"\x1b[17~", {pc("F6")}},
    {"\x1b[23~", {pc("Shift+F1")}},       {"\x1b[24~", {pc("Shift+F2")}},
    {"\x1b[25~", {pc("Shift+F3")}},       {"\x1b[1~", {pc("Home")}},
    {"\x1b[4~", {pc("End")}},             {"\x1b[G", {pc("Keypad 5")}},
    {"\x1b[A", {pc("Up")}},               {"\x1bOA", {pc("Up")}},
    {"\x1b[5~", {pc("PgUp")}},            {"\x1b\x1b[[A", {pc("Alt+F1")}},
    {"\x1b\x1b[D", {pc("Alt+Left")}},     {"\x1b[[Ax", {pc("F1"), key('x')}},
};
// clang-format on

// Bytes and ESC-prefixed bytes: the same under every terminal.
// clang-format off
const Table byteKeys = {
    {"a", {key('a')}},                        {"Z", {key('Z')}},
    {" ", {key(' ')}},                        {"~", {key('~')}},
    {"\x03", {key('\x03')}},                  {"\t", {key('\t')}},
    {"\r", {key('\r')}},                      {"\x7f", {key('\b')}},
    {"\b", {key('\b')}},                      {std::string(1, '\0'), {pc("Ctrl+2")}},
    // Alt+key as ESC key.
    {"\x1b" "a", {pc("Alt+A")}},           {"\x1b" "A", {pc("Alt+A")}},
    {"\x1b" "1", {pc("Alt+1")}},           {"\x1b" "0", {pc("Alt+0")}},
    {"\x1b" "-", {pc("Alt+-")}},           {"\x1b" "=", {pc("Alt+=")}},
    {"\x1b!", {pc("Alt+1")}},              {"\x1b)", {pc("Alt+0")}},
    {"\x1b_", {pc("Alt+-")}},              {"\x1b+", {pc("Alt+=")}},
    {"\x1b{", {pc("Alt+[")}},              {"\x1b]", {pc("Alt+]")}},
    {"\x1b;", {pc("Alt+;")}},              {"\x1b'", {pc("Alt+'")}},
    {"\x1b`", {pc("Alt+`")}},              {"\x1b\\", {pc("Alt+\\")}},
    {"\x1b,", {pc("Alt+,")}},              {"\x1b.", {pc("Alt+.")}},
    {"\x1b/", {pc("Alt+/")}},              {"\x1b?", {pc("Alt+/")}},
    {"\x1b ", {key(' ')}},                 {"\x1b\x7f", {pc("Alt+Backspace")}},
    {"\x1b\r", {pc("Alt+Enter")}},         {"\x1b\t", {pc("Alt+Tab")}},
    // ESC before a byte without an Alt form: ESC, then the byte.
    {"\x1b\x03", {esc, key('\x03')}},
    {"\x1b\n", {esc, key('\r')}},
    {std::string("\x1b\0", 2), {esc, pc("Ctrl+2")}},
    {"\x1b\xc3\xa9", {esc, key('\x82')}},
    // ESC ESC: two ESC keys unless a sequence follows.
    {"\x1b", {esc}},
    {"\x1b\x1b", {esc, esc}},
    {"\x1b\x1b\x1b", {esc, esc, esc}},
    {"\x1b\x1b" "a", {esc, pc("Alt+A")}},
    {"\x1b\x1b" "b\x1b", {esc, pc("Alt+B"), esc}},
};

// clang-format off
const Table characterKeys = {
    {"\xc3\xa9", {key('\x82')}},                  // é
    {"\xc3\xbc", {key('\x81')}},                  // ü
    {"\xe2\x96\x91", {key('\xb0')}},              // light shade
    {"\xe2\x82\xac", {key('\xff')}},              // euro sign: not in code page 437
    // The glyphs of the control range are text, never the control code:
    // the arrow of byte 27 must not end the program as ESC does.
    {"\xe2\x86\x90", {key('\xff')}},              // leftwards arrow, glyph 27
    {"\xe2\x86\x91", {key('\xff')}},              // upwards arrow, glyph 24
    {"\xe2\x99\xa3", {key('\xff')}},              // club suit, glyph 5
    {"\xe2\x8c\x82", {key('\xff')}},              // house, glyph 127
    {"\xc2\xa0", {key('\xff')}},                   // no-break space, glyph 255
    {"\xe2\x96\x92", {key('\xb1')}},              // medium shade
    {"\xc2\xb7", {key('\xfa')}},                   // middle dot
    {"\xf0\x9f\x98\x80", {key('\xff')}},          // emoji
    {"a\xc3\xa9z", {key('a'), key('\x82'), key('z')}},
    // Not UTF-8: each byte a key of its own.
    {"\x80", {key('\x80')}},
    {"\xbf\xbf", {key('\xbf'), key('\xbf')}},
    {"\xc0\xaf", {key('\xc0'), key('\xaf')}},
    {"\xc1\x81", {key('\xc1'), key('\x81')}},
    {"\xe0\x80\xaf", {key('\xe0'), key('\x80'), key('\xaf')}},
    {"\xed\xa0\x80", {key('\xed'), key('\xa0'), key('\x80')}},
    {"\xf4\x90\x80\x80", {key('\xf4'), key('\x90'), key('\x80'), key('\x80')}},
    {"\xf5\x80", {key('\xf5'), key('\x80')}},
    {"\xff", {key('\xff')}},
    {"\xc3" "a", {key('\xc3'), key('a')}},
    {"\xe2\x82", {key('\xe2'), key('\x82')}},
    {"\xe2\x82\x1b[A", {key('\xe2'), key('\x82'), pc("Up")}},
};
// clang-format on

// Sequences that are no key are used up whole: nothing of them, neither
// ESC nor a letter, comes out.
// clang-format off
const Table unknownSequences = {
    {"\x1b[99~a", {key('a')}},
    {"\x1b[1;5;7Aa", {key('a')}},
    {"\x1b[27;5;9~a", {key('a')}},
    {"\x1b[?1;2ca", {key('a')}},
    {"\x1b[<0;10;5Ma", {key('a')}},
    {"\x1b[2;5Aa", {key('a')}},
    {"\x1b[1;2$a", {key('a')}},
    {"\x1b[1 qa", {key('a')}},
    {"\x1bOza", {key('a')}},
    {"\x1b[Oa", {key('a')}},
    {"\x1b[O3za", {key('a')}},
    {"\x1b[[Za", {key('a')}},
    {"\x1b[200~hi\x1b[201~", {key('h'), key('i')}},
    {"\x1b\x1b[99~a", {key('a')}},
    // A byte that cannot continue a sequence ends it and is read afresh.
    {"\x1b[1;\x03", {key('\x03')}},
    {"\x1b[12\x1b[A", {pc("Up")}},
    {"\x1b[1\xc3\xa9", {key('\x82')}},
    {"\x1b[[\r", {key('\r')}},
    {"\x1bO\x7f", {key('\b')}},
    // Started but never finished: dropped at the time-out.
    {"\x1b[1;5", {}},
    {"\x1b[[", {}},
    {"\x1bO2", {}},
    {"\x1b[O", {}},
    {"\x1b[O3", {}},
    {"\x1b\x1b[1", {}},
    // ESC [ and ESC O alone are Alt+[ and Alt+O.
    {"\x1b[", {pc("Alt+[")}},
    {"\x1bO", {pc("Alt+O")}},
    {"\x1b\x1b[", {esc, pc("Alt+[")}},
};
// clang-format on

// While the cursor query waits for its answer, typed keys stay keys around
// it, an ESC typed just before it too; only the one answer is taken.
// clang-format off
const Table keysAroundTheCursorReport = {
    {"\x1b[24;80R", {}, "cursor 24;80 | "},
    {"\x1b\x1b[1;3R", {esc}, "cursor 1;3 | "},
    {"\x1b\x1b[25;1R", {esc}, "cursor 25;1 | "},
    {"a\x1b\x1b[25;1Rb", {key('a'), esc, key('b')}, "cursor 25;1 | "},
    {"\x1b" "a\x1b[25;1R", {pc("Alt+A")}, "cursor 25;1 | "},
    {"\x1b[A\x1b[5;5~\x1b[25;1R", {pc("Up"), pc("Ctrl+PgUp")}, "cursor 25;1 | "},
    {"\x1b\x1b\x1b[25;1R", {esc, esc}, "cursor 25;1 | "},
    // After the answer, the same bytes are keys again.
    {"\x1b[25;1R\x1b[1;3R", {pc("Alt+F3")}, "cursor 25;1 | "},
    {"\x1b\x1b[1;3R\x1b\x1b[1;2R", {esc, pc("Alt+F3")}, "cursor 1;3 | "},
};
// clang-format on

// The keyboard protocol's forms (kitty, foot, WezTerm, Ghostty, alacritty
// with "disambiguate escape codes" pushed) give the keys the legacy forms give.
// clang-format off
const Table keyboardProtocolKeys = {
    // Esc, alone or with modifiers that change nothing, pressed or repeated.
    {"\x1b[27u", {esc}},       {"\x1b[27;1u", {esc}},     {"\x1b[27;2u", {esc}},
    {"\x1b[27;5u", {esc}},     {"\x1b[27;65u", {esc}},    {"\x1b[27;129u", {esc}},
    {"\x1b[27;9u", {esc}},     {"\x1b[27;1:1u", {esc}},   {"\x1b[27;1:2u", {esc}},
    {"\x1b[27:27u", {esc}},    {"\x1b[27;;27u", {esc}},
    // Alt+Esc is the PC's own key; a released key is none.
    {"\x1b[27;3u", {pc("Alt+Esc")}},      {"\x1b[27;1:3u", {}},
    {"\x1b[97;5:3u", {}},                 {"\x1b[1;5:3D", {}},
    {"\x1b[15;1:3~", {}},                 {"\x1b[1;5:2D", {pc("Ctrl+Left")}},
    // Ctrl+letter is its control code, Ctrl+C among them; Shift changes nothing.
    {"\x1b[99;5u", {key('\x03')}},    {"\x1b[97;5u", {key('\x01')}},
    {"\x1b[122;5u", {key('\x1a')}},   {"\x1b[99;6u", {key('\x03')}},
    {"\x1b[105;5u", {key('\t')}},     {"\x1b[109;5u", {key('\r')}},
    // Alt+key is NUL and its scan code; Alt wins over Ctrl and Shift.
    {"\x1b[97;3u", {pc("Alt+A")}},    {"\x1b[106;3u", {pc("Alt+J")}},
    {"\x1b[97;4u", {pc("Alt+A")}},    {"\x1b[97;7u", {pc("Alt+A")}},
    {"\x1b[49;3u", {pc("Alt+1")}},    {"\x1b[61;3u", {pc("Alt+=")}},
    {"\x1b[93;3u", {pc("Alt+]")}},    {"\x1b[91;3u", {pc("Alt+[")}},
    {"\x1b[47;3u", {pc("Alt+/")}},
    // Ctrl on the keys that have a PC code without letters.
    {"\x1b[50;5u", {pc("Ctrl+2")}},   {"\x1b[54;5u", {key('\x1e')}},
    {"\x1b[45;5u", {key('\x1f')}},    {"\x1b[91;5u", {esc}},
    {"\x1b[92;5u", {key('\x1c')}},    {"\x1b[93;5u", {key('\x1d')}},
    {"\x1b[32;5u", {pc("Ctrl+2")}},   {"\x1b[32;3u", {key(' ')}},
    {"\x1b[32;2u", {key(' ')}},
    // Keys the PC gives nothing for with Ctrl or Alt.
    {"\x1b[49;5u", {}},    {"\x1b[59;5u", {}},    {"\x1b[233;5u", {}},
    {"\x1b[233;3u", {}},
    // Text keys with lock or unmapped modifiers only: the character.
    {"\x1b[97u", {key('a')}},            {"\x1b[97;129u", {key('a')}},
    {"\x1b[97;65u", {key('A')}},         {"\x1b[97;66u", {key('a')}},
    {"\x1b[97;2u", {key('A')}},          {"\x1b[49;2u", {key('!')}},
    {"\x1b[49;65u", {key('1')}},         {"\x1b[97;9u", {key('a')}},
    {"\x1b[65u", {key('A')}},            {"\x1b[233u", {key('\x82')}},
    {"\x1b[8592u", {key('\xff')}},       {"\x1b[8364;129u", {key('\xff')}},
    // Enter, Tab and Backspace come this way only with modifiers.
    {"\x1b[13u", {key('\r')}},                {"\x1b[13;2u", {key('\r')}},
    {"\x1b[13;5u", {key('\n')}},              {"\x1b[13;3u", {pc("Alt+Enter")}},
    {"\x1b[9u", {key('\t')}},                 {"\x1b[9;2u", {pc("Shift+Tab")}},
    {"\x1b[9;5u", {pc("Ctrl+Tab")}},          {"\x1b[9;6u", {pc("Ctrl+Tab")}},
    {"\x1b[9;3u", {pc("Alt+Tab")}},           {"\x1b[127u", {key('\b')}},
    {"\x1b[127;2u", {key('\b')}},             {"\x1b[127;5u", {key('\x7f')}},
    {"\x1b[127;3u", {pc("Alt+Backspace")}},
    // Function, cursor and editing keys keep their legacy forms; F3 is CSI 13~.
    {"\x1b[P", {pc("F1")}},             {"\x1b[1;5P", {pc("Ctrl+F1")}},
    {"\x1b[13~", {pc("F3")}},           {"\x1b[13;2~", {pc("Shift+F3")}},
    {"\x1b[13;3~", {pc("Alt+F3")}},     {"\x1b[S", {pc("F4")}},
    {"\x1b[18~", {pc("F7")}},           {"\x1b[D", {pc("Left")}},
    {"\x1b[1;3A", {pc("Alt+Up")}},      {"\x1b[5~", {pc("PgUp")}},
    {"\x1b[E", {pc("Keypad 5")}},       {"\x1b[7~", {pc("Home")}},
    // F13 to F20 as CSI 25~ to 34~ are: Shift+F3 to Shift+F10.
    {"\x1b[57376u", {pc("Shift+F3")}},    {"\x1b[57383u", {pc("Shift+F10")}},
    {"\x1b[57376;5u", {pc("Ctrl+F3")}},
    // Keypad keys, each its own number: with Num Lock...
    {"\x1b[57399u", {key('0')}},                   {"\x1b[57408u", {key('9')}},
    {"\x1b[57409u", {key('.')}},                   {"\x1b[57410u", {key('/')}},
    {"\x1b[57411u", {key('*')}},                   {"\x1b[57412u", {key('-')}},
    {"\x1b[57413u", {key('+')}},                   {"\x1b[57414u", {key('\r')}},
    {"\x1b[57415u", {key('=')}},                   {"\x1b[57416u", {key(',')}},
    {"\x1b[57414;5u", {key('\n')}},                {"\x1b[57414;3u", {pc("Alt+Keypad Enter")}},
    {"\x1b[57412;5u", {pc("Ctrl+Keypad -")}},      {"\x1b[57410;3u", {pc("Alt+Keypad /")}},
    {"\x1b[57404;3u", {}},
    // ...and without: the cursor and editing keys, keypad 5 in both forms.
    {"\x1b[57417u", {pc("Left")}},          {"\x1b[57418u", {pc("Right")}},
    {"\x1b[57419u", {pc("Up")}},            {"\x1b[57420u", {pc("Down")}},
    {"\x1b[57421u", {pc("PgUp")}},          {"\x1b[57422u", {pc("PgDn")}},
    {"\x1b[57423u", {pc("Home")}},          {"\x1b[57424u", {pc("End")}},
    {"\x1b[57425u", {pc("Ins")}},           {"\x1b[57426u", {pc("Del")}},
    {"\x1b[57427u", {pc("Keypad 5")}},      {"\x1b[57427~", {pc("Keypad 5")}},
    {"\x1b[57417;5u", {pc("Ctrl+Left")}},   {"\x1b[57421;3u", {pc("Alt+PgUp")}},
    // Keys the PC does not report, and codes that are no key: nothing.
    {"\x1b[57358u", {}},        {"\x1b[57362u", {}},        {"\x1b[57363u", {}},
    {"\x1b[57441;2u", {}},      {"\x1b[57428u", {}},        {"\x1b[57384u", {}},
    {"\x1b[57344u", {}},        {"\x1b[0u", {}},            {"\x1b[3u", {}},
    {"\x1b[55296u", {}},        {"\x1b[1114112u", {}},      {"\x1b[150u", {}},
    {"\x1b[u", {}},             {"\x1b[;5u", {}},           {"\x1b[97;0u", {}},
    {"\x1b[97;1:4u", {}},       {"\x1b[97:65:97:1u", {}},   {"\x1b[97;1;97;1u", {}},
    // An ESC before a protocol key is a key of its own: no Alt comes that way.
    {"\x1b\x1b[27u", {esc, esc}},                 {"\x1b\x1b[97;5u", {esc, key('\x01')}},
    {"\x1b\x1b[57419u", {esc, pc("Up")}},         {"\x1b\x1b[57427~", {esc, pc("Keypad 5")}},
    // The answer to the protocol's query is no key, an ESC before it is.
    {"\x1b[?1u", {}, "flags 1 | "},              {"\x1b[?0u", {}, "flags 0 | "},
    {"\x1b[?31ux", {key('x')}, "flags 31 | "},   {"\x1b\x1b[?1u", {esc}, "flags 1 | "},
    {"\x1b[?u", {}},                             {"\x1b[?1;2u", {}},
    {"\x1b[?1:2u", {}},
};
// clang-format on

// At start-up the terminal answers the cursor query, then, if it has the
// protocol, the protocol's query, then the second cursor query, which a
// terminal like st answers from the top left; keys typed ahead stay keys.
// clang-format off
const Table keysAroundTheStartAnswers = {
    {"\x1b[25;1R\x1b[?0u\x1b[25;1R", {}, "cursor 25;1 | cursor 25;1 | flags 0 | "},
    {"\x1b[25;1R\x1b[1;1R", {}, "cursor 25;1 | cursor 1;1 | "},
    {"\x1b\x1b[25;1R\x1b[?0u\x1b[25;1R", {esc}, "cursor 25;1 | cursor 25;1 | flags 0 | "},
    {"a\x1b[24;1R\x1b[?1u\x1b\x1b[24;1Rb", {key('a'), esc, key('b')},
     "cursor 24;1 | cursor 24;1 | flags 1 | "},
    // Only two reports are answers: a third is Shift+F3.
    {"\x1b[27u\x1b[1;3R\x1b[?1u\x1b[1;3R\x1b[1;2R", {esc, pc("Shift+F3")},
     "cursor 1;3 | cursor 1;3 | flags 1 | "},
};
// clang-format on

TEST(KeyDecoderTest, XtermFamily) { expectTable(TerminalFamily::xterm, xtermKeys); }

TEST(KeyDecoderTest, Rxvt) { expectTable(TerminalFamily::rxvt, rxvtKeys); }

TEST(KeyDecoderTest, LinuxConsole) { expectTable(TerminalFamily::linuxConsole, linuxConsoleKeys); }

TEST(KeyDecoderTest, BytesAndAltKeys) {
    for (TerminalFamily family :
         {TerminalFamily::xterm, TerminalFamily::rxvt, TerminalFamily::linuxConsole}) {
        expectTable(family, byteKeys);
    }
}

// Every function, cursor and editing key with Shift, Ctrl and Alt, in
// xterm's forms, against the PC's chart: the chart's code where it has one
// for the pair, the key itself where Shift leaves it as it is.
TEST(KeyDecoderTest, EveryModifiedKeyGivesTheChartsCode) {
    struct XtermKey {
        std::string_view name;
        std::string_view number;
        char final;
    };
    // clang-format off
    const XtermKey keys[] = {
        {"F1",   "1",  'P'},  {"F2",   "1",  'Q'},  {"F3",    "1",  'R'},  {"F4",   "1",  'S'},
        {"F5",   "15", '~'},  {"F6",   "17", '~'},  {"F7",    "18", '~'},  {"F8",   "19", '~'},
        {"F9",   "20", '~'},  {"F10",  "21", '~'},  {"F11",   "23", '~'},  {"F12",  "24", '~'},
        {"Up",   "1",  'A'},  {"Down", "1",  'B'},  {"Right", "1",  'C'},  {"Left", "1",  'D'},
        {"Home", "1",  'H'},  {"End",  "1",  'F'},  {"Ins",   "2",  '~'},  {"Del",  "3",  '~'},
        {"PgUp", "5",  '~'},  {"PgDn", "6",  '~'},
    };
    // clang-format on
    const struct {
        std::string_view parameter;
        std::string_view name;
    } modifiers[] = {{"2", "Shift+"}, {"5", "Ctrl+"}, {"3", "Alt+"}};
    for (const XtermKey& key : keys) {
        for (const auto& modifier : modifiers) {
            const std::string bytes = "\x1b[" + std::string(key.number) + ";" +
                                      std::string(modifier.parameter) + key.final;
            const std::string pressed = std::string(modifier.name) + std::string(key.name);
            const bool chartHasIt = rere::testing::scanCodeNamed(pressed).has_value();
            ASSERT_TRUE(chartHasIt || modifier.name == "Shift+") << pressed;
            const KeyText expected = pcKeyNamed(chartHasIt ? pressed : key.name);
            EXPECT_EQ(decodeAll(TerminalFamily::xterm, bytes), describe({expected}))
                << pressed << ", input: " << printable(bytes);
        }
    }
}

// Every letter with Alt, typed in either case, against the PC's chart.
TEST(KeyDecoderTest, AltLettersInEitherCase) {
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const char lower = static_cast<char>(upper - 'A' + 'a');
        const std::vector<KeyText> expected = {pcKeyNamed(std::string("Alt+") + upper)};
        for (const char letter : {lower, upper}) {
            const std::string bytes = std::string("\x1b") + letter;
            EXPECT_EQ(decodeAll(TerminalFamily::xterm, bytes), describe(expected))
                << "input: " << printable(bytes);
        }
    }
}

TEST(KeyDecoderTest, Utf8AndInvalidBytes) { expectTable(TerminalFamily::xterm, characterKeys); }

// Typed as text, the glyphs that code page 437 shows for the control codes
// 1 to 31 and 127 are characters, none of them a control key.
TEST(KeyDecoderTest, TextGivesNoControlCode) {
    const std::string glyphs = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂";
    EXPECT_EQ(decodeAll(TerminalFamily::xterm, glyphs),
              describe(std::vector<KeyText>(32, key('\xff'))));
}

TEST(KeyDecoderTest, UnknownSequencesAreSwallowed) {
    expectTable(TerminalFamily::xterm, unknownSequences);
}

TEST(KeyDecoderTest, KeysAroundTheCursorReport) {
    expectTable({TerminalFamily::xterm, 1}, keysAroundTheCursorReport);
    expectTable({TerminalFamily::xterm, startQueries}, keysAroundTheStartAnswers);
}

TEST(KeyDecoderTest, KeyboardProtocol) {
    for (TerminalFamily family :
         {TerminalFamily::xterm, TerminalFamily::rxvt, TerminalFamily::linuxConsole}) {
        expectTable(family, keyboardProtocolKeys);
    }
}

// Every letter, in the protocol's form, with Ctrl and with Alt.
TEST(KeyDecoderTest, KeyboardProtocolLetters) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string code = std::to_string(static_cast<int>(letter));
        const std::string alt = decodeAll(TerminalFamily::xterm, std::string("\x1b") + letter);
        EXPECT_EQ(decodeAll(TerminalFamily::xterm, "\x1b[" + code + ";3u"), alt) << letter;
        EXPECT_EQ(decodeAll(TerminalFamily::xterm, "\x1b[" + code + ";5u"),
                  describe({key(static_cast<char>(letter - 'a' + 1))}))
            << letter;
    }
}

TEST(KeyDecoderTest, SequenceTooLongToKeepIsDroppedToItsEnd) {
    const std::string parameters(100, '1');
    EXPECT_EQ(decodeAll(TerminalFamily::xterm, "\x1b[" + parameters + "~x"), describe({key('x')}));

    // Cut off by the time-out: what comes later counts again.
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.feed("\x1b[" + parameters, start);
    ASSERT_TRUE(decoder.deadline().has_value());
    decoder.expire(*decoder.deadline());
    decoder.feed("12", start + 1s);
    EXPECT_EQ(describe(takeAll(decoder)), describe({key('1'), key('2')}));
}

// Every table input, cut anywhere into two reads at the same moment or
// within the time-out, or fed a byte at a time, at once or each byte within
// the time-out of the one before, decodes as one read.
TEST(KeyDecoderTest, SplitReadsDecodeAsOneRead) {
    const struct {
        DecoderStart initial;
        const Table& table;
    } tables[] = {
        {TerminalFamily::xterm, xtermKeys},
        {TerminalFamily::rxvt, rxvtKeys},
        {TerminalFamily::linuxConsole, linuxConsoleKeys},
        {TerminalFamily::xterm, byteKeys},
        {TerminalFamily::xterm, characterKeys},
        {TerminalFamily::xterm, unknownSequences},
        {{TerminalFamily::xterm, 1}, keysAroundTheCursorReport},
        {{TerminalFamily::xterm, startQueries}, keysAroundTheStartAnswers},
        {TerminalFamily::xterm, keyboardProtocolKeys},
    };
    for (const auto& [initial, table] : tables) {
        for (const Case& c : table) {
            for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
                for (const auto gap : {0ms, 29ms}) {
                    KeyDecoder decoder = decoderFor(initial);
                    decoder.feed(std::string_view(c.bytes).substr(0, cut), start);
                    decoder.feed(std::string_view(c.bytes).substr(cut), start + gap);
                    decoder.expire(start + 1s);
                    EXPECT_EQ(outcome(decoder), expected(c))
                        << "input: " << printable(c.bytes) << " cut after " << cut << " gap "
                        << gap.count() << " ms";
                }
            }
            for (const auto gap : {0ms, 29ms}) {
                KeyDecoder decoder = decoderFor(initial);
                Clock::time_point now = start;
                for (const char byte : c.bytes) {
                    decoder.feed(std::string_view(&byte, 1), now);
                    now += gap;
                }
                decoder.expire(now + 1s);
                EXPECT_EQ(outcome(decoder), expected(c))
                    << "input byte by byte: " << printable(c.bytes) << " gap " << gap.count()
                    << " ms";
            }
        }
    }
}

TEST(KeyDecoderTest, LoneEscapeWaitsForTheTimeout) {
    KeyDecoder decoder(TerminalFamily::xterm);
    EXPECT_FALSE(decoder.deadline().has_value());
    decoder.feed("\x1b", start);
    EXPECT_EQ(decoder.takeKey(), "");
    EXPECT_EQ(decoder.deadline(), start + KeyDecoder::escapeTimeout);

    decoder.expire(start + 29ms);
    EXPECT_EQ(decoder.takeKey(), "");
    decoder.expire(start + 30ms);
    EXPECT_EQ(decoder.takeKey(), esc);
    EXPECT_EQ(decoder.takeKey(), "");
    EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoderTest, KeyWithinTheTimeoutMakesAlt) {
    KeyDecoder within(TerminalFamily::xterm);
    within.feed("\x1b", start);
    within.feed("x", start + 29ms);
    EXPECT_EQ(describe(takeAll(within)), describe({pc("Alt+X")}));

    // A read after the deadline first settles the ESC.
    KeyDecoder late(TerminalFamily::xterm);
    late.feed("\x1b", start);
    late.feed("x", start + 30ms);
    EXPECT_EQ(describe(takeAll(late)), describe({esc, key('x')}));

    KeyDecoder lateSequence(TerminalFamily::xterm);
    lateSequence.feed("\x1b", start);
    lateSequence.feed("[A", start + 31ms);
    EXPECT_EQ(describe(takeAll(lateSequence)), describe({esc, key('['), key('A')}));
}

TEST(KeyDecoderTest, UnfinishedSequenceIsDroppedAtTheTimeout) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.feed("\x1b[1;", start);
    decoder.feed("5", start + 20ms);
    EXPECT_EQ(decoder.deadline(), start + 50ms);
    decoder.feed("D", start + 50ms);
    EXPECT_EQ(describe(takeAll(decoder)), describe({key('D')}));
}

// Over a congested link the bytes of one key trickle in: each byte that
// arrives in time gives the sequence another time-out.
struct TrickleCase {
    std::string bytes;
    std::chrono::milliseconds gap;
    std::vector<KeyText> keys;
};

// clang-format off
const std::vector<TrickleCase> trickledKeys = {
    {"\x1b[18~", 8ms, {pc("F7")}},  // 32 ms from the first byte to the last
    {"\x1b[1;5D", 29ms, {pc("Ctrl+Left")}},
    {"\x1b[[A", 29ms, {pc("F1")}},
    {"\x1b\x1b[A", 29ms, {pc("Alt+Up")}},
    {"\xe2\x96\x91", 29ms, {key('\xb0')}},
    {"\x1b" "x", 29ms, {pc("Alt+X")}},
    // A pause as long as the time-out ends what was waiting.
    {"\x1b" "x", 30ms, {esc, key('x')}},
    {"\x1b[1;5D", 30ms, {esc, key('['), key('1'), key(';'), key('5'), key('D')}},
};
// clang-format on

TEST(KeyDecoderTest, TimeoutCountsFromTheLastByte) {
    for (const TrickleCase& c : trickledKeys) {
        KeyDecoder decoder(TerminalFamily::xterm);
        Clock::time_point now = start;
        for (const char byte : c.bytes) {
            decoder.feed(std::string_view(&byte, 1), now);
            if (const auto due = decoder.deadline()) {
                EXPECT_EQ(*due, now + KeyDecoder::escapeTimeout) << "input: " << printable(c.bytes);
            }
            now += c.gap;
        }
        decoder.expire(now + 1s);
        EXPECT_EQ(describe(takeAll(decoder)), describe(c.keys))
            << "input: " << printable(c.bytes) << " a byte every " << c.gap.count() << " ms";
    }
}

// The ESC that ends the program waits no longer for the slow keys before it.
TEST(KeyDecoderTest, LoneEscapeAfterATrickledKeyStillEndsInTime) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.feed("\x1b[1", start);
    decoder.feed("8~", start + 25ms);
    decoder.feed("\x1b", start + 40ms);
    EXPECT_EQ(decoder.deadline(), start + 70ms);
    decoder.expire(start + 70ms);
    EXPECT_EQ(describe(takeAll(decoder)), describe({pc("F7"), esc}));
}

TEST(KeyDecoderTest, DeadlineFollowsWhatIsStillWaiting) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.feed("\x1b", start);
    decoder.feed("b\x1b", start + 10ms);
    EXPECT_EQ(decoder.takeKey(), pc("Alt+B"));
    EXPECT_EQ(decoder.deadline(), start + 40ms);

    decoder.feed("[A", start + 20ms);
    EXPECT_EQ(decoder.takeKey(), pc("Up"));
    EXPECT_FALSE(decoder.deadline().has_value());

    decoder.feed("\xc3", start + 50ms);
    EXPECT_EQ(decoder.deadline(), start + 80ms);
    decoder.expire(start + 80ms);
    EXPECT_EQ(decoder.takeKey(), key('\xc3'));
}

// An impatient user's ESC ESC still ends the program, however it arrives.
TEST(KeyDecoderTest, DoubleEscapeIsTwoEscapeKeys) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.feed("\x1b", start);
    decoder.feed("\x1b", start + 5ms);
    EXPECT_EQ(decoder.takeKey(), "");
    decoder.feed("\x1b", start + 10ms);
    EXPECT_EQ(decoder.takeKey(), esc);
    EXPECT_EQ(decoder.deadline(), start + 40ms);
    decoder.expire(start + 40ms);
    EXPECT_EQ(describe(takeAll(decoder)), describe({esc, esc}));
}

TEST(KeyDecoderTest, CursorReportOnlyWhenExpected) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.feed("\x1b[1;2R", start);
    EXPECT_EQ(decoder.takeKey(), pc("Shift+F3"));
    EXPECT_FALSE(decoder.takeCursorReport().has_value());

    decoder.expectCursorReport();
    decoder.feed("a\x1b[R\x1b[2", start + 1s);
    decoder.feed("4;80Rb", start + 1s + 5ms);
    EXPECT_EQ(describe(takeAll(decoder)), describe({key('a'), pc("F3"), key('b')}));
    const std::optional<CursorReport> report = decoder.takeCursorReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->row, 24);
    EXPECT_EQ(report->column, 80);
    EXPECT_FALSE(decoder.takeCursorReport().has_value());

    // One report was expected, and it came.
    decoder.feed("\x1b[1;2R", start + 2s);
    EXPECT_EQ(decoder.takeKey(), pc("Shift+F3"));
    EXPECT_FALSE(decoder.takeCursorReport().has_value());
}

// Answers that come after the console gave up waiting are still answers,
// each in its turn.
TEST(KeyDecoderTest, CursorReportsAreTakenWheneverTheyCome) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.expectCursorReport();
    decoder.expectCursorReport();
    decoder.feed("a\x1b", start);
    decoder.expire(start + 1s);
    EXPECT_EQ(outcome(decoder), describe({key('a'), esc}));

    decoder.feed("\x1b[25;3R", start + 10s);
    EXPECT_EQ(outcome(decoder), "cursor 25;3 | ");
    decoder.feed("\x1b[1;3R", start + 11s);
    EXPECT_EQ(outcome(decoder), "cursor 1;3 | ");
    decoder.feed("\x1b[1;3R", start + 12s);
    EXPECT_EQ(outcome(decoder), describe({pc("Alt+F3")}));
}

// Only for queries that could not be sent: no answer will come.
TEST(KeyDecoderTest, CursorReportsNoLongerExpectedOnceTheQueriesFailed) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.expectCursorReport();
    decoder.expectCursorReport();
    decoder.stopExpectingCursorReports();
    decoder.feed("\x1b[1;2R", start);
    EXPECT_EQ(outcome(decoder), describe({pc("Shift+F3")}));
}

TEST(KeyDecoderTest, TerminalFamilyFromTerm) {
    const struct {
        std::string_view term;
        TerminalFamily family;
    } cases[] = {
        {"rxvt", TerminalFamily::rxvt},
        {"rxvt-unicode-256color", TerminalFamily::rxvt},
        {"linux", TerminalFamily::linuxConsole},
        {"linux-16color", TerminalFamily::linuxConsole},
        {"xterm-256color", TerminalFamily::xterm},
        {"screen.linux", TerminalFamily::xterm},
        {"tmux-256color", TerminalFamily::xterm},
        {"vt220", TerminalFamily::xterm},
        {"", TerminalFamily::xterm},
        {"unknown", TerminalFamily::xterm},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalFamily(c.term), c.family) << "TERM=" << c.term;
    }
}

}  // namespace
// clang-format on
}  // namespace console::vt
