// A plain table for a terminal or a log: columns padded with spaces to the
// widest cell, the first one left-aligned, the others right-aligned.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

class TextTable {
public:
    void addRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    // A line of dashes under the row added last.
    void addRule() { rules_.push_back(rows_.size()); }
    void print(std::FILE* out) const;

private:
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::size_t> rules_;
};

}  // namespace bench
