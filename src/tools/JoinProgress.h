#pragma once

#include <QtGlobal>

namespace tessaloop {

// How far the tools of a join have come, from what they tell as they go:
// the decoder's reports of each input's length and of the sample frames it
// gave, and the seconds of audio sox has read. Nothing is read for it.
struct JoinProgress {
    qsizetype input = 0;        // the input being decoded, from 0
    double inputDone = 0;       // how much of it sox has read, 0 to 1 (0 while its length is unknown)
    double secondsJoined = 0;   // the audio sox has read so far
    double secondsBefore = 0;   // the audio of the inputs before it
    double secondsInHand = 0;   // its length as its container tells; 0 when unknown
};

} // namespace tessaloop
