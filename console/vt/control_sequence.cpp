/*
 * Splits a control sequence into introducer, body and final byte, and reads a body's numbers in
 * one pass into fixed arrays.
 */
#include "console/vt/control_sequence.h"

#include <algorithm>

namespace console::vt {

std::optional<SequenceParts> partsOf(std::string_view sequence) {
    if (sequence.size() < 3) return std::nullopt;
    return SequenceParts{sequence[1] == '[', sequence.substr(2, sequence.size() - 3),
                         sequence.back()};
}

std::optional<Parameters> parseParameters(std::string_view text) {
    Parameters parameters;
    if (text.empty()) return parameters;
    constexpr int largest = 9'999'999;
    parameters.count = 1;
    Field* field = parameters.fields.data();
    // Fields start with one absent sub-field, so ";5" gives two fields, the first without a
    // number.
    field->count = 1;
    for (const char byte : text) {
        if (byte == ';') {
            if (parameters.count == mostFields) return std::nullopt;
            field = &parameters.fields[parameters.count++];
            field->count = 1;
        } else if (byte == ':') {
            if (field->count == mostSubFields) return std::nullopt;
            ++field->count;
        } else if (byte >= '0' && byte <= '9') {
            std::optional<int>& part = field->parts[field->count - 1];
            // Clamping after each digit keeps the next product within int: at most 9,999,999 * 10
            // + 9 = 99,999,999. A typed 0 still differs from an absent part.
            part = std::min(largest, part.value_or(0) * 10 + (byte - '0'));
        } else {
            return std::nullopt;
        }
    }
    return parameters;
}

}  // namespace console::vt
