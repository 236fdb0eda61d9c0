/*
 * Picks two terminal replies out of complete sequences and reads their numbers. Both functions
 * split the sequence, check its final byte and parse its parameters, and answer with nothing as
 * soon as the shape differs.
 */
#include "console/vt/terminal_answers.h"

#include "console/vt/control_sequence.h"

namespace console::vt {

std::optional<CursorReport> cursorPositionReport(std::string_view sequence) {
    const std::optional<SequenceParts> parts = partsOf(sequence);
    if (!parts || !parts->csi || parts->final != 'R') return std::nullopt;
    const std::optional<Parameters> parameters = parseParameters(parts->body);
    // Exactly two fields of one part each.
    if (!parameters || parameters->count != 2 || parameters->fields[0].count != 1 ||
        parameters->fields[1].count != 1) {
        return std::nullopt;
    }
    return CursorReport{parameters->value(0), parameters->value(1)};
}

std::optional<int> keyboardFlagsReport(std::string_view sequence) {
    const std::optional<SequenceParts> parts = partsOf(sequence);
    if (!parts || !parts->csi || parts->final != 'u' || !parts->body.starts_with('?')) {
        return std::nullopt;
    }
    // The `?` is cut off before parsing, so a body of `?1` is parsed as `1`.
    const std::optional<Parameters> parameters = parseParameters(parts->body.substr(1));
    if (!parameters || parameters->count != 1 || parameters->fields[0].count != 1 ||
        !parameters->fields[0].parts[0]) {
        return std::nullopt;
    }
    return parameters->fields[0].parts[0];
}

}  // namespace console::vt
