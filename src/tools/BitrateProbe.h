#pragma once

#include <QString>

namespace tessaloop {

class CommandRunner;
class ProgressDisplay;
class UserDialogs;

// The bitrate in kbps, as text for sox's "-C": from the chosen entry of the
// bitrate list, or read from ffmpeg's description of a file.
class BitrateProbe {
public:
    // ffmpegProgram may be empty (not found): the probe then finds nothing.
    BitrateProbe(UserDialogs& dialogs, CommandRunner& runner, QString ffmpegProgram,
                 ProgressDisplay& bar, int progressCount);

    // The bitrate ffmpeg reads from the file; empty when it names none.
    QString bitrateOfFile(const QString& file);
    // For the bitrate list's chosen entry: the number it names when it says
    // "kbps", else the bitrate of the file when that is a visible file,
    // else 128.
    QString bitrateForChoice(const QString& choiceText, const QString& file);

    // The last word but one of the last audio stream line ("  Stream #0:0:
    // Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s"); empty when there is
    // none. A file's tags are printed under a "Metadata:" line, indented
    // deeper than it; they can say anything, a stream line too, and are
    // never read.
    static QString bitrateFromReport(const QString& report);
    // "192 kbps" gives "192": every "kbps" removed, whatever its case, and
    // the number the rest begins with (0 when none).
    static QString bitrateFromChoice(const QString& choiceText);

private:
    UserDialogs& m_dialogs;
    CommandRunner& m_runner;
    QString m_ffmpegProgram;
    ProgressDisplay& m_bar;
    int m_progressCount;
};

} // namespace tessaloop
