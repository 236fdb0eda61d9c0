#include "bench/text_table.h"

#include <algorithm>

namespace bench {
namespace {

constexpr std::size_t gap = 2;

// Width on screen: every byte but UTF-8 continuation bytes.
std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xc0) != 0x80; }));
}

}  // namespace

void TextTable::print(std::FILE* out) const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows_) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], displayWidth(row[column]));
        }
    }
    std::size_t total = 0;
    for (std::size_t width : widths) total += width + gap;
    const std::string rule(total > gap ? total - gap : 0, '-');

    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const auto& row = rows_[index];
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::string padding(widths[column] - displayWidth(row[column]), ' ');
            if (column > 0) line.append(gap, ' ');
            line += column == 0 ? row[column] + padding : padding + row[column];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::fprintf(out, "%s\n", line.c_str());
        if (std::find(rules_.begin(), rules_.end(), index + 1) != rules_.end()) {
            std::fprintf(out, "%s\n", rule.c_str());
        }
    }
}

}  // namespace bench
