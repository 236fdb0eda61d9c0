/*
 * Measures every row before printing, since a column's width depends on its widest cell anywhere
 * in the table.
 */
#include "bench/text_table.h"

#include <algorithm>

namespace bench {
namespace {

// Width on screen: every byte but UTF-8 continuation bytes.
std::size_t displayWidth(const std::string& text) {
    // The mask works whether char is signed or not: "é" (0xc3 0xa9) counts once, as 0xa9 masks to
    // 0x80.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xc0) != 0x80; }));
}

}  // namespace

void TextTable::print(std::FILE* out) const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows_) {
        // Rows may differ in length; a longer one adds columns starting at 3 and keeps the widths
        // already measured.
        if (widths.size() < row.size()) widths.resize(row.size(), 3);
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], displayWidth(row[column]));
        }
    }
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        std::string line = "|";
        for (std::size_t column = 0; column < widths.size(); ++column) {
            const std::string text = column < rows_[index].size() ? rows_[index][column] : "";
            // Cannot wrap below zero: the first pass measured this same text, and a missing cell
            // has width 0.
            const std::string padding(widths[column] - displayWidth(text), ' ');
            line += ' ';
            line += column == 0 ? text + padding : padding + text;
            line += " |";
        }
        std::fprintf(out, "%s\n", line.c_str());
        if (index > 0) continue;
        std::string rule = "|";
        for (std::size_t column = 0; column < widths.size(); ++column) {
            // The extra 2 covers the spaces around a cell: width 5 gives seven dashes, or six and
            // the colon that marks right alignment.
            rule += column == 0 ? std::string(widths[column] + 2, '-')
                                : std::string(widths[column] + 1, '-') + ":";
            rule += "|";
        }
        std::fprintf(out, "%s\n", rule.c_str());
    }
}

}  // namespace bench
