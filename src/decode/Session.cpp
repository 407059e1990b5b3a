#include "decode/Session.h"

namespace tessaloop::decode {

SessionEnd runSession(PathReader& paths, const DecodeOptions& options, AudioSink& audio, ReportSink& reports)
{
    try {
        while (const std::optional<std::string> path = paths.next()) {
            const InputResult result = decodeInput(*path, options, audio);
            audio.flush();
            reports.report(result);
            if (result.failure)
                return SessionEnd::inputFailed;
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
