#pragma once

#include "decode/AudioSink.h"
#include "decode/DecodeInput.h"
#include "decode/InputResult.h"
#include "decode/PathReader.h"

namespace tessaloop::decode {

// Hears how each input went, once all its audio has been flushed.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void report(const InputResult& result) = 0;
};

enum class SessionEnd {
    allDecoded,  // the paths ran out and every input was decoded
    inputFailed, // an input failed; no path after it was read
    outputClosed // the audio's reader went away
};

// Decodes path after path into the one audio sink, reporting each.
SessionEnd runSession(PathReader& paths, const DecodeOptions& options, AudioSink& audio, ReportSink& reports);

// The program's exit status for how the session ended.
int exitStatus(SessionEnd end);

} // namespace tessaloop::decode
