// The decoder as tessaloop-decode is, but for the measuring of all it
// writes (and so without the "loudness" reports): what a join would cost
// without its ReplayGain, for bench_loudness.
#include "decode/CommandLine.h"
#include "decode/ffmpeg/FfmpegLog.h"
#include "decode/Session.h"
#include "decode/StandardStreams.h"

#include <csignal>
#include <unistd.h>

using namespace tessaloop::decode;

int main(int argc, char** argv)
{
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.error.empty())
        return 2;
    std::signal(SIGPIPE, SIG_IGN);
    captureFfmpegLog();
    PathReader paths(STDIN_FILENO);
    DescriptorAudioSink audio(STDOUT_FILENO);
    DescriptorReportSink reports(STDERR_FILENO);
    return exitStatus(runSession(paths, commandLine.options, audio, reports));
}
