#pragma once

#include "finish/JoinedTagContent.h"

#include <QByteArray>

namespace tessaloop {

// The joined file's ID3v2.3 tag (the version most players read), rendered
// by TagLib: the shared text tags, ReplayGain as TXXX frames, the cover as
// the front cover, and the chapters with one ordered top-level table of
// contents. Empty when there is nothing to say.
QByteArray renderId3v23Tag(const JoinedTagContent& content);

// The most bytes an ID3v2 tag can hold: its size field has 28 bits.
inline constexpr qint64 largestId3v2Tag = (qint64(1) << 28) - 1 + 10;

} // namespace tessaloop
