/*
 * Drives a session: paths are checked, then prepared, then decoded one by one into the same audio
 * sink, with each input's report made after its audio is flushed.
 */
#include "decode/Session.h"

#include "decode/PreparedInputs.h"
#include "formats/DecoderCommandLine.h"

namespace tessaloop::decode {

SessionEnd runSession(PathReader& paths, const DecodeOptions& options, AudioSink& audio, ReportSink& reports)
{
    PictureWanted picture = PictureWanted::yes;
    CheckedInputs checked(paths, options, reports);
    PreparedInputs inputs(checked, options);
    try {
        while (std::optional<PreparedInput> input = inputs.next()) {
            const InputResult result = decodePrepared(*input, options, audio, reports, picture);
            // Flushing first puts all of an input's audio out before its report.
            audio.flush();
            reports.report(result);
            if (result.failure)
                return SessionEnd::inputFailed;
            // Once a cover has been given, later inputs skip theirs.
            if (result.tags.cover)
                picture = PictureWanted::no;
        }
        return SessionEnd::allDecoded;
    } catch (const OutputClosed&) {
        return SessionEnd::outputClosed;
    }
}

bool checkEveryInput(PathReader& paths, const DecodeOptions& options, ReportSink& reports)
{
    bool allPass = true;
    for (std::size_t index = 0;; ++index) {
        std::optional<std::string> path = paths.next();
        if (!path)
            return allPass;
        // Each input is only checked; a refusal names its place, counting from 0.
        const CheckedInput input = checkInput(index, std::move(*path), options);
        if (input.failure) {
            reports.refuse(index, *input.failure);
            allPass = false;
        }
    }
}

int exitStatus(SessionEnd end)
{
    switch (end) {
    case SessionEnd::allDecoded:
        return decoderExit::allDecoded;
    case SessionEnd::inputFailed:
        return decoderExit::inputFailed;
    case SessionEnd::outputClosed:
        break;
    }
    return decoderExit::outputLost;
}

} // namespace tessaloop::decode
