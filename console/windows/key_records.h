// Key events of the Windows console as the PC keys they stand for. Pure: a
// record goes in, the key's text comes out.
#pragma once

#include <optional>

#include "console/text_console.h"
#include "console/windows/windows_api.h"

namespace console::windows {

// The key that one press of `record` gives, or none: a release (except the
// release of Alt that ends an Alt+keypad number, which carries the
// character so typed), a modifier alone, Ctrl+Break, Pause, and anything
// the PC has no code for. The record's repeat count is the caller's.
std::optional<KeyText> pcKeyOf(const KEY_EVENT_RECORD& record);

}  // namespace console::windows
