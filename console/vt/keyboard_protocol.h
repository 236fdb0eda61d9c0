// The keyboard protocol's grammar (sent by kitty, foot, WezTerm, Ghostty
// and alacritty): a key as CSI code[:alternates] [; m[:event] [; text]] u,
// where the code is the key's unshifted character or one of the protocol's
// own numbers for keys that type no text, which some keys also send ending
// in ~. The legacy forms of every other sequence are in key_sequences.
#pragma once

#include <optional>
#include <string_view>

#include "console/pc_keyboard.h"
#include "console/text_console.h"
#include "console/vt/control_sequence.h"

namespace console::vt {

// Whether a number that ends a sequence in `ending` is the protocol's own:
// any in CSI number u, and in CSI number ~ one of its private-use numbers,
// where a legacy sibling ends in a letter (keypad 5 is CSI 57427 ~).
bool isProtocolNumber(int number, char ending);

// The key of one of the protocol's numbers for keys that type no text.
std::optional<KeyPress> protocolKeyPress(int number);

// Whether the event type after the modifier parameter (a press when left
// out) is a press or a repeat; a release, which the protocol sends only
// when asked to, is no key.
bool isKeyPress(const Parameters& parameters);

// The PC key of CSI ... u with `parameters`; empty for a release, or a key
// the PC does not have.
std::optional<KeyText> protocolKey(const Parameters& parameters);

// Whether a complete sequence is a key in the protocol's form, which
// carries Alt among its modifiers: no terminal sends ESC before it for Alt.
bool isKeyboardProtocolKey(std::string_view sequence);

}  // namespace console::vt
