/*
 * Reads the decoder's arguments into a CommandLine and stops at the first problem, leaving its
 * text in error together with the options read so far.
 */
#include "decode/CommandLine.h"

#include "formats/DecoderCommandLine.h"

#include <cmath>
#include <cstdlib>

namespace tessaloop::decode {

namespace {

std::optional<double> loudnessWrittenAs(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be one finite number: "-16" gives -16, while "-16x" and "nan" give none.
    if (end == text || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        // An empty next argument counts as no value, so --sox followed by "" is an error.
        const bool hasValue = index + 1 < argc && argv[index + 1][0] != '\0';
        if (argument == decoderOption::check) {
            line.checkOnly = true;
        } else if (argument == decoderOption::sox && !line.options.soxProgram) {
            if (!hasValue) {
                line.error = "--sox needs the path of the sox program";
                return line;
            }
            line.options.soxProgram = argv[++index];
        } else if (argument == decoderOption::level && !line.options.targetLoudness) {
            line.options.targetLoudness = hasValue ? loudnessWrittenAs(argv[++index]) : std::nullopt;
            if (!line.options.targetLoudness) {
                line.error = "--level needs a loudness in LUFS";
                return line;
            }
        } else {
            line.error = "unknown argument: " + argument;
            return line;
        }
    }
    return line;
}

} // namespace tessaloop::decode
