#pragma once

#include "join/InputTags.h"

#include <QString>

namespace tessaloop {

// One entry of a join as the joined audio holds it.
struct JoinedInput {
    QString path;
    qint64 samples = 0; // per channel, at 48000 Hz: its length in the joined audio
    InputTags tags = {}; // as the decoder read them
};

} // namespace tessaloop
