// A screen as plain text, for reading where no terminal shows it: in a
// pipe, a file, a paste or a screen reader.
#pragma once

#include <string>

#include "console/cell_screen.h"
#include "console/text_console.h"

namespace console {

// One line per row, each cell its glyph as UTF-8 or else as its ASCII
// stand-in, the blanks at the end of a row left off and every row ended by
// a line feed: no colour, no cursor, no control character.
std::string screenText(const CellScreen& screen, bool utf8);

// The screen `program` leaves over a blank screen once `keys` are typed
// (ordinary keys, one per byte), with no key after them, as screenText
// gives it.
std::string textAfterKeys(void (*program)(TextConsole&), std::string_view keys, bool utf8);

}  // namespace console
