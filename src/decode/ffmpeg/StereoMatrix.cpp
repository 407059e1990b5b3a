/*
 * Builds the gains that swr_set_matrix takes for a stereo output: the left row, then the right
 * row, one column per input channel.
 */
#include "decode/ffmpeg/StereoMatrix.h"

#include <algorithm>
#include <array>

namespace tessaloop::decode {

namespace {

using Sources = std::array<AVChannel, 4>;

constexpr Sources leftSources{AV_CHAN_FRONT_LEFT, AV_CHAN_FRONT_CENTER, AV_CHAN_BACK_LEFT, AV_CHAN_SIDE_LEFT};
constexpr Sources rightSources{AV_CHAN_FRONT_RIGHT, AV_CHAN_FRONT_CENTER, AV_CHAN_BACK_RIGHT,
                               AV_CHAN_SIDE_RIGHT};

// Each listed channel that the layout has gets 1, and then all of them are divided by their count.
// For example, a layout with FL, FC and SL gives each of them 1/3 on the left. A layout with none
// of the listed channels leaves a row of zeros, so that side is silent.
std::vector<double> averageOf(const Sources& sources, const AVChannelLayout& layout)
{
    const auto channels = static_cast<unsigned>(layout.nb_channels);
    std::vector<double> row(channels, 0.0);
    for (unsigned index = 0; index < channels; ++index) {
        const AVChannel channel = av_channel_layout_channel_from_index(&layout, index);
        if (std::find(sources.begin(), sources.end(), channel) != sources.end())
            row[index] = 1.0;
    }
    const auto count = std::count(row.begin(), row.end(), 1.0);
    if (count > 1)
        std::transform(row.begin(), row.end(), row.begin(), [count](double gain) { return gain / double(count); });
    return row;
}

} // namespace

std::vector<double> stereoMatrix(const AVChannelLayout& layout)
{
    std::vector<double> matrix = averageOf(leftSources, layout);
    const std::vector<double> right = averageOf(rightSources, layout);
    matrix.insert(matrix.end(), right.begin(), right.end());
    return matrix;
}

} // namespace tessaloop::decode
