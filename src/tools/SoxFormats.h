#pragma once

#include <QString>

namespace tessaloop {

class CommandRunner;

// Whether a sox can read and write MP3. On Debian its MP3 handler is a
// separate package; a sox without it fails every join with "no handler for
// file extension `mp3'".
class SoxFormats {
public:
    // True when the "AUDIO FILE FORMATS:" line of "sox -h" names mp3.
    static bool listsMp3(const QString& helpText);

    enum class Mp3Support {
        Supported,
        Missing,
        NotStarted, // the program could not be started at all
        NoAnswer,   // the run was cut short (a cancelled join, the application quitting)
    };

    // Runs "sox -h" once.
    static Mp3Support mp3Support(CommandRunner& runner, const QString& soxProgram);
};

} // namespace tessaloop
