#include "decode/Session.h"

#include "decode/PreparedInputs.h"

namespace tessaloop::decode {

SessionEnd runSession(PathReader& paths, const DecodeOptions& options, AudioSink& audio, ReportSink& reports)
{
    PictureWanted picture = PictureWanted::yes;
    CheckedInputs checked(paths, options, reports);
    PreparedInputs inputs(checked, options);
    try {
        while (std::optional<PreparedInput> input = inputs.next()) {
            const InputResult result = decodePrepared(*input, options, audio, reports, picture);
            audio.flush();
            reports.report(result);
            if (result.failure)
                return SessionEnd::inputFailed;
            if (result.tags.cover)
                picture = PictureWanted::no;
        }
        return SessionEnd::allDecoded;
    } catch (const OutputClosed&) {
        return SessionEnd::outputClosed;
    }
}

int exitStatus(SessionEnd end)
{
    switch (end) {
    case SessionEnd::allDecoded:
        return 0;
    case SessionEnd::inputFailed:
        return 1;
    case SessionEnd::outputClosed:
        break;
    }
    return 3;
}

} // namespace tessaloop::decode
