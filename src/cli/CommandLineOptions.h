#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop {

// What a start of the program was asked to do.
enum class CommandLineMode {
    Window,     // open the window with the entries in its list
    Join,       // join the entries into Joined.mp3 without a window
    List,       // print what Join would join or refuse, without joining
    Help,       // print message on stdout, exit 0
    Version,    // print message on stdout, exit 0
    UsageError, // print message on stderr, exit 2
};

// The program's arguments, read.
struct CommandLineOptions {
    CommandLineMode mode = CommandLineMode::Window;
    // The files and folders given, in their order, absolute but not resolved
    // through links. Window and Join.
    QStringList entries;
    // Join and List (which reads every option Join reads):
    // Join: the bitrate of Joined.mp3 in kbps; empty means the bitrate of the
    // first input file ("--bitrate same").
    std::optional<int> kbps = defaultKbps;
    // Join: the absolute folder for Joined.mp3; empty when besideFirst.
    QString outputFolder;
    // Join: Joined.mp3 goes into the folder of the first input file.
    bool besideFirst = false;
    // Join: only failures and the joined file's path are printed.
    bool quiet = false;
    // List: each path ends with a NUL byte instead of a line break
    // ("--null"), so that a name holding a line break reads as one.
    bool nullTerminated = false;
    // Join: Joined.mp3 has a chapter per input ("--no-chapters": none).
    bool chapters = true;
    // Join: the integrated loudness in LUFS each input is brought to
    // ("--level[=LUFS]"); none leaves each input at its own.
    std::optional<double> level;
    // Join: how many encoders run at once ("--jobs N"); 0: one per core.
    int jobs = 0;
    // Help: the help text. Version: "Tessaloop X.Y.Z". UsageError: one line
    // naming the fault, then the help text. Ends with a newline; print as is.
    QString message;

    static constexpr int defaultKbps = 128;
    static constexpr double defaultLevel = -16;
    static constexpr double quietestLevel = -30;
    static constexpr double loudestLevel = -10;
    // Each encoder holds pieces of the audio in memory: a bound on --jobs.
    static constexpr int mostJobs = 64;
};

// The kbps values the window's bitrate list offers, lowest first.
const QList<int>& offeredKbps();

// Reads the program's arguments (argv[0] first) without needing a
// QCoreApplication. Relative paths are taken from currentFolder. Qt's own
// options ("-style X", "-reverse", "-platform X", ...) are accepted and left
// to QApplication, which reads them from argv.
CommandLineOptions parseCommandLine(const QStringList& arguments,
                                    const QString& currentFolder = QDir::currentPath());

} // namespace tessaloop
