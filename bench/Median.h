#pragma once

#include <algorithm>
#include <vector>

namespace tessaloop::bench {

// The middle of the values, or the mean of the two in the middle.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace tessaloop::bench
