#pragma once

#include "tools/InputTags.h"

#include <QString>

#include <optional>

namespace tessaloop {

// One entry of a join as the joined audio holds it.
struct JoinedInput {
    QString path;
    qint64 samples = 0; // per channel, at 48000 Hz: its length in the joined audio
    InputTags tags = {}; // as the decoder read them
};

// The loudness of the audio a join gave the encoder.
struct JoinedLoudness {
    std::optional<double> integrated; // LUFS; none for silence
    double truePeak = 0;              // linear: 1 is full scale
};

} // namespace tessaloop
