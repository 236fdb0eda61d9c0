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
    std::string answers = "";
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
    {"\x1bOP", {pc(59)}},           {"\x1bOQ", {pc(60)}},       {"\x1bOR", {pc(61)}},
    {"\x1bOS", {pc(62)}},           {"\x1b[15~", {pc(63)}},     {"\x1b[17~", {pc(64)}},
    {"\x1b[18~", {pc(65)}},         {"\x1b[19~", {pc(66)}},     {"\x1b[20~", {pc(67)}},
    {"\x1b[21~", {pc(68)}},         {"\x1b[23~", {pc(133)}},    {"\x1b[24~", {pc(134)}},
    // Shift, Ctrl and Alt on function keys.
    {"\x1b[1;2P", {pc(84)}},        {"\x1b[1;2R", {pc(86)}},    {"\x1b[15;2~", {pc(88)}},
    {"\x1b[23;2~", {pc(135)}},      {"\x1b[1;5P", {pc(94)}},    {"\x1b[15;5~", {pc(98)}},
    {"\x1b[24;5~", {pc(138)}},      {"\x1b[1;3S", {pc(107)}},   {"\x1b[21;3~", {pc(113)}},
    {"\x1b[24;3~", {pc(140)}},      {"\x1bO2P", {pc(84)}},      {"\x1b[R", {pc(61)}},
    // Shift+F3..F10 as F13..F20.
    {"\x1b[25~", {pc(86)}},         {"\x1b[26~", {pc(87)}},     {"\x1b[28~", {pc(88)}},
    {"\x1b[29~", {pc(89)}},         {"\x1b[31~", {pc(90)}},     {"\x1b[32~", {pc(91)}},
    {"\x1b[33~", {pc(92)}},         {"\x1b[34~", {pc(93)}},
    // Cursor and editing keys, normal and application mode, tmux's 1~ 4~.
    {"\x1b[A", {pc(72)}},           {"\x1b[B", {pc(80)}},       {"\x1b[C", {pc(77)}},
    {"\x1b[D", {pc(75)}},           {"\x1bOA", {pc(72)}},       {"\x1bOD", {pc(75)}},
    {"\x1b[H", {pc(71)}},           {"\x1b[F", {pc(79)}},       {"\x1bOH", {pc(71)}},
    {"\x1bOF", {pc(79)}},           {"\x1b[1~", {pc(71)}},      {"\x1b[4~", {pc(79)}},
    {"\x1b[2~", {pc(82)}},          {"\x1b[3~", {pc(83)}},      {"\x1b[5~", {pc(73)}},
    {"\x1b[6~", {pc(81)}},
    // Ctrl forms.
    {"\x1b[1;5H", {pc(119)}},       {"\x1b[1;5A", {pc(141)}},   {"\x1b[5;5~", {pc(132)}},
    {"\x1b[1;5D", {pc(115)}},       {"\x1b[1;5C", {pc(116)}},   {"\x1b[1;5F", {pc(117)}},
    {"\x1b[1;5B", {pc(145)}},       {"\x1b[6;5~", {pc(118)}},   {"\x1b[2;5~", {pc(146)}},
    {"\x1b[3;5~", {pc(147)}},
    // Alt forms.
    {"\x1b[1;3H", {pc(151)}},       {"\x1b[1;3A", {pc(152)}},   {"\x1b[5;3~", {pc(153)}},
    {"\x1b[1;3D", {pc(155)}},       {"\x1b[1;3C", {pc(157)}},   {"\x1b[1;3F", {pc(159)}},
    {"\x1b[1;3B", {pc(160)}},       {"\x1b[6;3~", {pc(161)}},   {"\x1b[2;3~", {pc(162)}},
    {"\x1b[3;3~", {pc(163)}},
    // Shift leaves cursor keys plain; Alt beats Ctrl beats Shift; Meta is ignored.
    {"\x1b[1;2A", {pc(72)}},        {"\x1b[6;2~", {pc(81)}},    {"\x1b[1;6D", {pc(115)}},
    {"\x1b[1;4B", {pc(160)}},       {"\x1b[1;7D", {pc(155)}},   {"\x1b[1;8A", {pc(152)}},
    {"\x1b[15;8~", {pc(108)}},      {"\x1b[1;9A", {pc(72)}},
    // Keypad 5, keypad Enter, Shift+Tab, tmux's LF for keypad Enter.
    {"\x1b[E", {pc(76)}},           {"\x1bOE", {pc(76)}},       {"\x1bOM", {key('\r')}},
    {"\x1b[Z", {pc(15)}},           {"\n", {key('\r')}},
    // With no answer awaited, ESC before a sequence is Alt: Alt+Shift+F3.
    {"\x1b\x1b[1;2R", {pc(106)}},
    // Several keys in one read.
    {"\x1b[A\x1b[Bx\x1bOP", {pc(72), pc(80), key('x'), pc(59)}},
};
// clang-format on

// clang-format off
const Table rxvtKeys = {
    {"\x1b[11~", {pc(59)}},         {"\x1b[12~", {pc(60)}},     {"\x1b[13~", {pc(61)}},
    {"\x1b[14~", {pc(62)}},         {"\x1b[15~", {pc(63)}},     {"\x1b[21~", {pc(68)}},
    {"\x1b[7~", {pc(71)}},          {"\x1b[8~", {pc(79)}},
    // Shift+Fn as F(n+10), Shift+F11/F12 with $.
    {"\x1b[23~", {pc(84)}},         {"\x1b[24~", {pc(85)}},     {"\x1b[25~", {pc(86)}},
    {"\x1b[34~", {pc(93)}},         {"\x1b[23$", {pc(135)}},    {"\x1b[24$", {pc(136)}},
    // Ctrl with ^, Ctrl+Shift with @ or on F(n+10).
    {"\x1b[11^", {pc(94)}},         {"\x1b[21^", {pc(103)}},    {"\x1b[23^", {pc(137)}},
    {"\x1b[24^", {pc(138)}},        {"\x1b[25^", {pc(96)}},     {"\x1b[7^", {pc(119)}},
    {"\x1b[5^", {pc(132)}},         {"\x1b[3^", {pc(147)}},     {"\x1b[8@", {pc(117)}},
    {"\x1b[2@", {pc(146)}},         {"\x1b[3$", {pc(83)}},      {"\x1b[7$", {pc(71)}},
    // Arrows: Shift with CSI a-d, Ctrl with SS3 a-d.
    {"\x1b[a", {pc(72)}},           {"\x1b[d", {pc(75)}},       {"\x1bOa", {pc(141)}},
    {"\x1bOb", {pc(145)}},          {"\x1bOc", {pc(116)}},      {"\x1bOd", {pc(115)}},
    // Alt as ESC before the unmodified sequence.
    {"\x1b\x1b[11~", {pc(104)}},    {"\x1b\x1b[A", {pc(152)}},  {"\x1b\x1bOd", {pc(155)}},
    {"\x1b\x1b[23~", {pc(104)}},    {"\x1b\x1b[6~", {pc(161)}}, {"\x1b[Z", {pc(15)}},
};
// clang-format on

// clang-format off
const Table linuxConsoleKeys = {
    {"\x1b[[A", {pc(59)}},          {"\x1b[[B", {pc(60)}},      {"\x1b[[C", {pc(61)}},
    {"\x1b[[D", {pc(62)}},          {"\x1b[[E", {pc(63)}},      {"\x1b[17~", {pc(64)}},
    {"\x1b[23~", {pc(84)}},         {"\x1b[24~", {pc(85)}},     {"\x1b[25~", {pc(86)}},
    {"\x1b[1~", {pc(71)}},          {"\x1b[4~", {pc(79)}},      {"\x1b[G", {pc(76)}},
    {"\x1b[A", {pc(72)}},           {"\x1bOA", {pc(72)}},       {"\x1b[5~", {pc(73)}},
    {"\x1b\x1b[[A", {pc(104)}},     {"\x1b\x1b[D", {pc(155)}},  {"\x1b[[Ax", {pc(59), key('x')}},
};
// clang-format on

// Bytes and ESC-prefixed bytes: the same under every terminal.
// clang-format off
const Table byteKeys = {
    {"a", {key('a')}},              {"Z", {key('Z')}},          {" ", {key(' ')}},
    {"~", {key('~')}},              {"\x03", {key('\x03')}},    {"\t", {key('\t')}},
    {"\r", {key('\r')}},            {"\x7f", {key('\b')}},      {"\b", {key('\b')}},
    {std::string(1, '\0'), {pc(3)}},
    // Alt+key as ESC key.
    {"\x1b" "a", {pc(30)}},         {"\x1b" "A", {pc(30)}},     {"\x1b" "1", {pc(120)}},
    {"\x1b" "0", {pc(129)}},        {"\x1b" "-", {pc(130)}},    {"\x1b" "=", {pc(131)}},
    {"\x1b!", {pc(120)}},           {"\x1b)", {pc(129)}},       {"\x1b_", {pc(130)}},
    {"\x1b+", {pc(131)}},           {"\x1b{", {pc(26)}},        {"\x1b]", {pc(27)}},
    {"\x1b;", {pc(39)}},            {"\x1b'", {pc(40)}},        {"\x1b`", {pc(41)}},
    {"\x1b\\", {pc(43)}},           {"\x1b,", {pc(51)}},        {"\x1b.", {pc(52)}},
    {"\x1b/", {pc(53)}},            {"\x1b?", {pc(53)}},        {"\x1b ", {key(' ')}},
    {"\x1b\x7f", {pc(14)}},         {"\x1b\r", {pc(28)}},       {"\x1b\t", {pc(165)}},
    // ESC before a byte without an Alt form: ESC, then the byte.
    {"\x1b\x03", {esc, key('\x03')}},
    {"\x1b\n", {esc, key('\r')}},
    {std::string("\x1b\0", 2), {esc, pc(3)}},
    {"\x1b\xc3\xa9", {esc, key('\x82')}},
    // ESC ESC: two ESC keys unless a sequence follows.
    {"\x1b", {esc}},
    {"\x1b\x1b", {esc, esc}},
    {"\x1b\x1b\x1b", {esc, esc, esc}},
    {"\x1b\x1b" "a", {esc, pc(30)}},
    {"\x1b\x1b" "b\x1b", {esc, pc(48), esc}},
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
    {"\xe2\x82\x1b[A", {key('\xe2'), key('\x82'), pc(72)}},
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
    {"\x1b[[Za", {key('a')}},
    {"\x1b[200~hi\x1b[201~", {key('h'), key('i')}},
    {"\x1b\x1b[99~a", {key('a')}},
    // A byte that cannot continue a sequence ends it and is read afresh.
    {"\x1b[1;\x03", {key('\x03')}},
    {"\x1b[12\x1b[A", {pc(72)}},
    {"\x1b[1\xc3\xa9", {key('\x82')}},
    {"\x1b[[\r", {key('\r')}},
    {"\x1bO\x7f", {key('\b')}},
    // Started but never finished: dropped at the time-out.
    {"\x1b[1;5", {}},
    {"\x1b[[", {}},
    {"\x1bO2", {}},
    {"\x1b\x1b[1", {}},
    // ESC [ and ESC O alone are Alt+[ and Alt+O.
    {"\x1b[", {pc(26)}},
    {"\x1bO", {pc(24)}},
    {"\x1b\x1b[", {esc, pc(26)}},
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
    {"\x1b" "a\x1b[25;1R", {pc(30)}, "cursor 25;1 | "},
    {"\x1b[A\x1b[5;5~\x1b[25;1R", {pc(72), pc(132)}, "cursor 25;1 | "},
    {"\x1b\x1b\x1b[25;1R", {esc, esc}, "cursor 25;1 | "},
    // After the answer, the same bytes are keys again.
    {"\x1b[25;1R\x1b[1;3R", {pc(106)}, "cursor 25;1 | "},
    {"\x1b\x1b[1;3R\x1b\x1b[1;2R", {esc, pc(106)}, "cursor 1;3 | "},
};
// clang-format on

// The keyboard protocol's forms (kitty, foot, WezTerm, Ghostty, alacritty
// with "disambiguate escape codes" pushed) give the keys the legacy forms give.
// clang-format off
const Table keyboardProtocolKeys = {
    // Esc, alone or with modifiers that change nothing, pressed or repeated.
    {"\x1b[27u", {esc}},            {"\x1b[27;1u", {esc}},      {"\x1b[27;2u", {esc}},
    {"\x1b[27;5u", {esc}},          {"\x1b[27;65u", {esc}},     {"\x1b[27;129u", {esc}},
    {"\x1b[27;9u", {esc}},          {"\x1b[27;1:1u", {esc}},    {"\x1b[27;1:2u", {esc}},
    {"\x1b[27:27u", {esc}},         {"\x1b[27;;27u", {esc}},
    // Alt+Esc is the PC's own key; a released key is none.
    {"\x1b[27;3u", {pc(1)}},        {"\x1b[27;1:3u", {}},       {"\x1b[97;5:3u", {}},
    {"\x1b[1;5:3D", {}},            {"\x1b[15;1:3~", {}},       {"\x1b[1;5:2D", {pc(115)}},
    // Ctrl+letter is its control code, Ctrl+C among them; Shift changes nothing.
    {"\x1b[99;5u", {key('\x03')}},  {"\x1b[97;5u", {key('\x01')}}, {"\x1b[122;5u", {key('\x1a')}},
    {"\x1b[99;6u", {key('\x03')}},  {"\x1b[105;5u", {key('\t')}},  {"\x1b[109;5u", {key('\r')}},
    // Alt+key is NUL and its scan code; Alt wins over Ctrl and Shift.
    {"\x1b[97;3u", {pc(30)}},       {"\x1b[106;3u", {pc(36)}},  {"\x1b[97;4u", {pc(30)}},
    {"\x1b[97;7u", {pc(30)}},       {"\x1b[49;3u", {pc(120)}},  {"\x1b[61;3u", {pc(131)}},
    {"\x1b[93;3u", {pc(27)}},       {"\x1b[91;3u", {pc(26)}},   {"\x1b[47;3u", {pc(53)}},
    // Ctrl on the keys that have a PC code without letters.
    {"\x1b[50;5u", {pc(3)}},        {"\x1b[54;5u", {key('\x1e')}}, {"\x1b[45;5u", {key('\x1f')}},
    {"\x1b[91;5u", {esc}},          {"\x1b[92;5u", {key('\x1c')}}, {"\x1b[93;5u", {key('\x1d')}},
    {"\x1b[32;5u", {pc(3)}},        {"\x1b[32;3u", {key(' ')}},    {"\x1b[32;2u", {key(' ')}},
    // Keys the PC gives nothing for with Ctrl or Alt.
    {"\x1b[49;5u", {}},             {"\x1b[59;5u", {}},         {"\x1b[233;5u", {}},
    {"\x1b[233;3u", {}},
    // Text keys with lock or unmapped modifiers only: the character.
    {"\x1b[97u", {key('a')}},       {"\x1b[97;129u", {key('a')}}, {"\x1b[97;65u", {key('A')}},
    {"\x1b[97;66u", {key('a')}},    {"\x1b[97;2u", {key('A')}},   {"\x1b[49;2u", {key('!')}},
    {"\x1b[49;65u", {key('1')}},    {"\x1b[97;9u", {key('a')}},   {"\x1b[65u", {key('A')}},
    {"\x1b[233u", {key('\x82')}},   {"\x1b[8592u", {key('\xff')}},
    {"\x1b[8364;129u", {key('\xff')}},
    // Enter, Tab and Backspace come this way only with modifiers.
    {"\x1b[13u", {key('\r')}},      {"\x1b[13;2u", {key('\r')}},  {"\x1b[13;5u", {key('\n')}},
    {"\x1b[13;3u", {pc(28)}},       {"\x1b[9u", {key('\t')}},     {"\x1b[9;2u", {pc(15)}},
    {"\x1b[9;5u", {pc(148)}},       {"\x1b[9;6u", {pc(148)}},     {"\x1b[9;3u", {pc(165)}},
    {"\x1b[127u", {key('\b')}},     {"\x1b[127;2u", {key('\b')}}, {"\x1b[127;5u", {key('\x7f')}},
    {"\x1b[127;3u", {pc(14)}},
    // Function, cursor and editing keys keep their legacy forms; F3 is CSI 13~.
    {"\x1b[P", {pc(59)}},           {"\x1b[1;5P", {pc(94)}},      {"\x1b[13~", {pc(61)}},
    {"\x1b[13;2~", {pc(86)}},       {"\x1b[13;3~", {pc(106)}},    {"\x1b[S", {pc(62)}},
    {"\x1b[18~", {pc(65)}},         {"\x1b[D", {pc(75)}},         {"\x1b[1;3A", {pc(152)}},
    {"\x1b[5~", {pc(73)}},          {"\x1b[E", {pc(76)}},         {"\x1b[7~", {pc(71)}},
    // F13 to F20 as CSI 25~ to 34~ are: Shift+F3 to Shift+F10.
    {"\x1b[57376u", {pc(86)}},      {"\x1b[57383u", {pc(93)}},    {"\x1b[57376;5u", {pc(96)}},
    // Keypad keys, each its own number: with Num Lock...
    {"\x1b[57399u", {key('0')}},    {"\x1b[57408u", {key('9')}},  {"\x1b[57409u", {key('.')}},
    {"\x1b[57410u", {key('/')}},    {"\x1b[57411u", {key('*')}},  {"\x1b[57412u", {key('-')}},
    {"\x1b[57413u", {key('+')}},    {"\x1b[57414u", {key('\r')}}, {"\x1b[57415u", {key('=')}},
    {"\x1b[57416u", {key(',')}},    {"\x1b[57414;5u", {key('\n')}}, {"\x1b[57414;3u", {pc(166)}},
    {"\x1b[57412;5u", {pc(142)}},   {"\x1b[57410;3u", {pc(164)}}, {"\x1b[57404;3u", {}},
    // ...and without: the cursor and editing keys, keypad 5 in both forms.
    {"\x1b[57417u", {pc(75)}},      {"\x1b[57418u", {pc(77)}},    {"\x1b[57419u", {pc(72)}},
    {"\x1b[57420u", {pc(80)}},      {"\x1b[57421u", {pc(73)}},    {"\x1b[57422u", {pc(81)}},
    {"\x1b[57423u", {pc(71)}},      {"\x1b[57424u", {pc(79)}},    {"\x1b[57425u", {pc(82)}},
    {"\x1b[57426u", {pc(83)}},      {"\x1b[57427u", {pc(76)}},    {"\x1b[57427~", {pc(76)}},
    {"\x1b[57417;5u", {pc(115)}},   {"\x1b[57421;3u", {pc(153)}},
    // Keys the PC does not report, and codes that are no key: nothing.
    {"\x1b[57358u", {}},            {"\x1b[57362u", {}},          {"\x1b[57363u", {}},
    {"\x1b[57441;2u", {}},          {"\x1b[57428u", {}},          {"\x1b[57384u", {}},
    {"\x1b[57344u", {}},            {"\x1b[0u", {}},              {"\x1b[3u", {}},
    {"\x1b[55296u", {}},            {"\x1b[1114112u", {}},        {"\x1b[150u", {}},
    {"\x1b[u", {}},                 {"\x1b[;5u", {}},             {"\x1b[97;0u", {}},
    {"\x1b[97;1:4u", {}},           {"\x1b[97:65:97:1u", {}},     {"\x1b[97;1;97;1u", {}},
    // An ESC before a protocol key is a key of its own: no Alt comes that way.
    {"\x1b\x1b[27u", {esc, esc}},   {"\x1b\x1b[97;5u", {esc, key('\x01')}},
    {"\x1b\x1b[57419u", {esc, pc(72)}}, {"\x1b\x1b[57427~", {esc, pc(76)}},
    // The answer to the protocol's query is no key, an ESC before it is.
    {"\x1b[?1u", {}, "flags 1 | "},         {"\x1b[?0u", {}, "flags 0 | "},
    {"\x1b[?31ux", {key('x')}, "flags 31 | "}, {"\x1b\x1b[?1u", {esc}, "flags 1 | "},
    {"\x1b[?u", {}},                {"\x1b[?1;2u", {}},            {"\x1b[?1:2u", {}},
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
    {"\x1b[27u\x1b[1;3R\x1b[?1u\x1b[1;3R\x1b[1;2R", {esc, pc(86)},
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

TEST(KeyDecoderTest, AltLettersInEitherCase) {
    struct KeyRow {
        std::string_view letters;
        int firstScanCode;
    };
    for (const KeyRow row :
         {KeyRow{"qwertyuiop", 16}, KeyRow{"asdfghjkl", 30}, KeyRow{"zxcvbnm", 44}}) {
        for (std::size_t i = 0; i < row.letters.size(); ++i) {
            const char lower = row.letters[i];
            const char upper = static_cast<char>(lower - 'a' + 'A');
            const std::vector<KeyText> expected = {pc(row.firstScanCode + static_cast<int>(i))};
            for (const char letter : {lower, upper}) {
                const std::string bytes = std::string("\x1b") + letter;
                EXPECT_EQ(decodeAll(TerminalFamily::xterm, bytes), describe(expected))
                    << "input: " << printable(bytes);
            }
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
    EXPECT_EQ(describe(takeAll(within)), describe({pc(45)}));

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
    {"\x1b[18~", 8ms, {pc(65)}},                  // F7, 32 ms from first byte to last
    {"\x1b[1;5D", 29ms, {pc(115)}},
    {"\x1b[[A", 29ms, {pc(59)}},
    {"\x1b\x1b[A", 29ms, {pc(152)}},
    {"\xe2\x96\x91", 29ms, {key('\xb0')}},
    {"\x1b" "x", 29ms, {pc(45)}},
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
    EXPECT_EQ(describe(takeAll(decoder)), describe({pc(65), esc}));
}

TEST(KeyDecoderTest, DeadlineFollowsWhatIsStillWaiting) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.feed("\x1b", start);
    decoder.feed("b\x1b", start + 10ms);
    EXPECT_EQ(decoder.takeKey(), pc(48));
    EXPECT_EQ(decoder.deadline(), start + 40ms);

    decoder.feed("[A", start + 20ms);
    EXPECT_EQ(decoder.takeKey(), pc(72));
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
    EXPECT_EQ(decoder.takeKey(), pc(86));
    EXPECT_FALSE(decoder.takeCursorReport().has_value());

    decoder.expectCursorReport();
    decoder.feed("a\x1b[R\x1b[2", start + 1s);
    decoder.feed("4;80Rb", start + 1s + 5ms);
    EXPECT_EQ(describe(takeAll(decoder)), describe({key('a'), pc(61), key('b')}));
    const std::optional<CursorReport> report = decoder.takeCursorReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->row, 24);
    EXPECT_EQ(report->column, 80);
    EXPECT_FALSE(decoder.takeCursorReport().has_value());

    // One report was expected, and it came.
    decoder.feed("\x1b[1;2R", start + 2s);
    EXPECT_EQ(decoder.takeKey(), pc(86));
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
    EXPECT_EQ(outcome(decoder), describe({pc(106)}));
}

// Only for queries that could not be sent: no answer will come.
TEST(KeyDecoderTest, CursorReportsNoLongerExpectedOnceTheQueriesFailed) {
    KeyDecoder decoder(TerminalFamily::xterm);
    decoder.expectCursorReport();
    decoder.expectCursorReport();
    decoder.stopExpectingCursorReports();
    decoder.feed("\x1b[1;2R", start);
    EXPECT_EQ(outcome(decoder), describe({pc(86)}));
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
