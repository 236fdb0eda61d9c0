// The PC keyboard's extended keys by name, as the BIOS of the enhanced
// keyboard reports them: NUL, then the scan code below. Written from the
// PC's chart, not from the program's tables, so that a test naming a key
// checks those tables instead of repeating them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rere::testing {

struct ScanCodeName {
    std::uint8_t code;
    std::string_view name;
};

// clang-format off
inline constexpr ScanCodeName pcScanCodes[] = {
    // The function keys.
    // plain            Shift                  Ctrl                   Alt
    {59,  "F1"},        {84,  "Shift+F1"},     {94,  "Ctrl+F1"},      {104, "Alt+F1"},
    {60,  "F2"},        {85,  "Shift+F2"},     {95,  "Ctrl+F2"},      {105, "Alt+F2"},
    {61,  "F3"},        {86,  "Shift+F3"},     {96,  "Ctrl+F3"},      {106, "Alt+F3"},
    {62,  "F4"},        {87,  "Shift+F4"},     {97,  "Ctrl+F4"},      {107, "Alt+F4"},
    {63,  "F5"},        {88,  "Shift+F5"},     {98,  "Ctrl+F5"},      {108, "Alt+F5"},
    {64,  "F6"},        {89,  "Shift+F6"},     {99,  "Ctrl+F6"},      {109, "Alt+F6"},
    {65,  "F7"},        {90,  "Shift+F7"},     {100, "Ctrl+F7"},      {110, "Alt+F7"},
    {66,  "F8"},        {91,  "Shift+F8"},     {101, "Ctrl+F8"},      {111, "Alt+F8"},
    {67,  "F9"},        {92,  "Shift+F9"},     {102, "Ctrl+F9"},      {112, "Alt+F9"},
    {68,  "F10"},       {93,  "Shift+F10"},    {103, "Ctrl+F10"},     {113, "Alt+F10"},
    {133, "F11"},       {135, "Shift+F11"},    {137, "Ctrl+F11"},     {139, "Alt+F11"},
    {134, "F12"},       {136, "Shift+F12"},    {138, "Ctrl+F12"},     {140, "Alt+F12"},

    // The cursor and editing keys; Shift leaves them as they are.
    // plain                                   Ctrl                   Alt
    {71,  "Home"},                             {119, "Ctrl+Home"},    {151, "Alt+Home"},
    {72,  "Up"},                               {141, "Ctrl+Up"},      {152, "Alt+Up"},
    {73,  "PgUp"},                             {132, "Ctrl+PgUp"},    {153, "Alt+PgUp"},
    {75,  "Left"},                             {115, "Ctrl+Left"},    {155, "Alt+Left"},
    {77,  "Right"},                            {116, "Ctrl+Right"},   {157, "Alt+Right"},
    {79,  "End"},                              {117, "Ctrl+End"},     {159, "Alt+End"},
    {80,  "Down"},                             {145, "Ctrl+Down"},    {160, "Alt+Down"},
    {81,  "PgDn"},                             {118, "Ctrl+PgDn"},    {161, "Alt+PgDn"},
    {82,  "Ins"},                              {146, "Ctrl+Ins"},     {162, "Alt+Ins"},
    {83,  "Del"},                              {147, "Ctrl+Del"},     {163, "Alt+Del"},

    // The keypad: 5 with Num Lock off, and the keys that have codes of
    // their own with Ctrl or Alt.
    {76,  "Keypad 5"},                         {143, "Ctrl+Keypad 5"},
    {149, "Ctrl+Keypad /"},  {164, "Alt+Keypad /"},
    {150, "Ctrl+Keypad *"},  {55,  "Alt+Keypad *"},
    {142, "Ctrl+Keypad -"},  {74,  "Alt+Keypad -"},
    {144, "Ctrl+Keypad +"},  {78,  "Alt+Keypad +"},
    {166, "Alt+Keypad Enter"},

    // The typewriter keys with Alt, row by row as they lie on the keyboard.
    {41,  "Alt+`"},
    {120, "Alt+1"}, {121, "Alt+2"}, {122, "Alt+3"}, {123, "Alt+4"}, {124, "Alt+5"},
    {125, "Alt+6"}, {126, "Alt+7"}, {127, "Alt+8"}, {128, "Alt+9"}, {129, "Alt+0"},
    {130, "Alt+-"}, {131, "Alt+="}, {14,  "Alt+Backspace"},
    {165, "Alt+Tab"},
    {16,  "Alt+Q"}, {17,  "Alt+W"}, {18,  "Alt+E"}, {19,  "Alt+R"}, {20,  "Alt+T"},
    {21,  "Alt+Y"}, {22,  "Alt+U"}, {23,  "Alt+I"}, {24,  "Alt+O"}, {25,  "Alt+P"},
    {26,  "Alt+["}, {27,  "Alt+]"}, {43,  "Alt+\\"},
    {30,  "Alt+A"}, {31,  "Alt+S"}, {32,  "Alt+D"}, {33,  "Alt+F"}, {34,  "Alt+G"},
    {35,  "Alt+H"}, {36,  "Alt+J"}, {37,  "Alt+K"}, {38,  "Alt+L"},
    {39,  "Alt+;"}, {40,  "Alt+'"}, {28,  "Alt+Enter"},
    {44,  "Alt+Z"}, {45,  "Alt+X"}, {46,  "Alt+C"}, {47,  "Alt+V"}, {48,  "Alt+B"},
    {49,  "Alt+N"}, {50,  "Alt+M"},
    {51,  "Alt+,"}, {52,  "Alt+."}, {53,  "Alt+/"},

    // The rest: Esc with Alt, Tab with Shift and Ctrl, the NUL that
    // Ctrl+2 (Ctrl+@) types, and Ctrl+PrtSc.
    {1,   "Alt+Esc"},
    {15,  "Shift+Tab"}, {148, "Ctrl+Tab"},
    {3,   "Ctrl+2"},
    {114, "Ctrl+PrtSc"},
};
// clang-format on

constexpr std::optional<std::uint8_t> scanCodeNamed(std::string_view name) {
    for (const ScanCodeName& entry : pcScanCodes) {
        if (entry.name == name) return entry.code;
    }
    return std::nullopt;
}

constexpr std::optional<std::string_view> nameOfScanCode(std::uint8_t code) {
    for (const ScanCodeName& entry : pcScanCodes) {
        if (entry.code == code) return entry.name;
    }
    return std::nullopt;
}

// A key name checked while the test compiles: a name the chart lacks is
// an error there, not a key that silently never matches.
struct PcKeyName {
    consteval PcKeyName(const char* name) : code(scanCodeNamed(name).value()) {}
    std::uint8_t code;
};

}  // namespace rere::testing
