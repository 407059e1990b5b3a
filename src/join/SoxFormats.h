#pragma once

#include <QString>

#include <optional>

namespace tessaloop {

class CommandRunner;

// Whether a sox can read and write MP3. On Debian its MP3 handler is a
// separate package; a sox without it fails every join with "no handler for
// file extension `mp3'".
class SoxFormats {
public:
    // True when the "AUDIO FILE FORMATS:" line of "sox -h" names mp3.
    static bool listsMp3(const QString& helpText);

    // Runs "sox -h" once; false also when it does not run. No answer when
    // the run was cut short (a cancelled join, the application quitting).
    static std::optional<bool> supportsMp3(CommandRunner& runner, const QString& soxProgram);
};

} // namespace tessaloop
