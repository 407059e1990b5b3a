// tessaloop-decode [--check] [--sox <path to sox>] [--level <LUFS>]
// Reads NUL-terminated paths on standard input and writes their audio, one
// after the other, to standard output as raw signed 32-bit little-endian
// stereo at 48000 Hz; reports each input on standard error (its length,
// its tags, then "ok <frames>"; or "fail <kind> <detail>"). Exit status: 0
// every input decoded, 1 an input failed, 2 bad arguments, 3 standard
// output closed. With --level, each input is brought to that integrated
// loudness, its true peak kept at or below -1 dBTP. With --check, nothing
// is decoded: each input that a join would refuse is reported as "refused
// <place> <kind> <detail>", and the exit status is 1 when there was one.
#include "decode/CommandLine.h"
#include "decode/ffmpeg/FfmpegLog.h"
#include "decode/loudness/LoudnessMeter.h"
#include "decode/Priority.h"
#include "decode/Session.h"
#include "decode/StandardStreams.h"
#include "formats/DecoderCommandLine.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessaloop::decode;

namespace {

// Far more than decoding and a cover take. A tag that claims more (a
// compressed frame that inflates to gigabytes) then fails to allocate and
// costs that file its tags, not the machine its memory.
constexpr rlim_t memoryLimit = rlim_t(1) << 30;

void limitMemory()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_DATA, &limit) != 0 || limit.rlim_cur <= memoryLimit)
        return;
    limit.rlim_cur = memoryLimit;
    ::setrlimit(RLIMIT_DATA, &limit);
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.error.empty()) {
        const std::string message
            = "tessaloop-decode: " + commandLine.error + "\nusage: tessaloop-decode [--check] [--sox <path to sox>] [--level <LUFS>]\n";
        (void)writeAll(STDERR_FILENO, message.data(), message.size());
        return tessaloop::decoderExit::badArguments;
    }
    // A reader that goes away shows as a failed write, not as a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    limitMemory();
    standBack(Precedence::behindTheEncoder);
    captureFfmpegLog();
    PathReader paths(STDIN_FILENO);
    if (commandLine.checkOnly) {
        DescriptorReportSink reports(STDERR_FILENO, nullptr);
        return checkEveryInput(paths, commandLine.options, reports) ? tessaloop::decoderExit::allDecoded
                                                                   : tessaloop::decoderExit::inputFailed;
    }
    DescriptorAudioSink audio(STDOUT_FILENO);
    // All the audio given to the encoder is measured, for the joined file's
    // ReplayGain.
    LoudnessMeter written;
    MeteredSink measured(written, &audio);
    DescriptorReportSink reports(STDERR_FILENO, &written);
    return exitStatus(runSession(paths, commandLine.options, measured, reports));
}
