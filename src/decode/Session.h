#pragma once

#include "decode/AudioSink.h"
#include "decode/DecodeInput.h"
#include "decode/InputResult.h"
#include "decode/PathReader.h"
#include "decode/ReportSink.h"

namespace tessaloop::decode {

enum class SessionEnd {
    allDecoded,  // the paths ran out and every input was decoded
    inputFailed, // an input failed; no path after it was read
    outputClosed // the audio's reader went away
};

// Decodes path after path into the one audio sink, reporting each. Only
// the first input with a cover gives its picture: the joined file takes no
// other.
SessionEnd runSession(PathReader& paths, const DecodeOptions& options, AudioSink& audio, ReportSink& reports);

// Checks every input as a join would before decoding it, and tells each
// that the join would refuse; nothing is decoded. True when none was.
bool checkEveryInput(PathReader& paths, const DecodeOptions& options, ReportSink& reports);

// The program's exit status for how the session ended.
int exitStatus(SessionEnd end);

} // namespace tessaloop::decode
