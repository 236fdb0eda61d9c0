// A Markdown table that also reads well as plain text: columns padded with
// spaces to the widest cell, the first one left-aligned, the others
// right-aligned, the first row its header.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

class TextTable {
public:
    void addRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    void print(std::FILE* out) const;

private:
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace bench
