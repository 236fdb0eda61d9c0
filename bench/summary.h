// Median, minimum and maximum of a set of samples.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace bench {

// Reduces samples to their middle, smallest and largest values by sorting its own copy; an empty
// set gives no summary rather than zeros.
struct Summary {
    double median = 0;
    double minimum = 0;
    double maximum = 0;
};

inline std::optional<Summary> summarize(std::vector<double> samples) {
    if (samples.empty()) return std::nullopt;
    std::sort(samples.begin(), samples.end());
    // For 1, 2, 4, 9 middle is 2, and the median is (2 + 4) / 2 = 3.
    const std::size_t middle = samples.size() / 2;
    const double median =
        samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return Summary{median, samples.front(), samples.back()};
}

}  // namespace bench
