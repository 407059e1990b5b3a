#include "decode/CommandLine.h"

namespace tessaloop::decode {

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument != "--sox" || line.options.soxProgram) {
            line.error = "unknown argument: " + argument;
            return line;
        }
        if (index + 1 == argc || argv[index + 1][0] == '\0') {
            line.error = "--sox needs the path of the sox program";
            return line;
        }
        line.options.soxProgram = argv[++index];
    }
    return line;
}

} // namespace tessaloop::decode
