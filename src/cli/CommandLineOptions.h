#pragma once

#include "common/JoinOptions.h"
#include "join/BitrateChoices.h"

#include <QDir>
#include <QString>
#include <QStringList>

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

// The program's arguments, read: the join's options (for Join and List,
// which reads every option Join reads, from the table of the join's
// options), and what the command line adds.
struct CommandLineOptions : JoinOptions {
    CommandLineMode mode = CommandLineMode::Window;
    // The files and folders given, in their order, absolute but not resolved
    // through links. Window and Join.
    QStringList entries;
    // Join: only failures and the joined file's path are printed.
    bool quiet = false;
    // List: each path ends with a NUL byte instead of a line break
    // ("--null"), so that a name holding a line break reads as one.
    bool nullTerminated = false;
    // Help: the help text. Version: "Tessaloop X.Y.Z". UsageError: one line
    // naming the fault, then the help text. Ends with a newline; print as is.
    QString message;
};

// Reads the program's arguments (argv[0] first) without needing a
// QCoreApplication. Relative paths are taken from currentFolder. Qt's own
// options ("-style X", "-reverse", "-platform X", ...) are accepted and left
// to QApplication, which reads them from argv.
CommandLineOptions parseCommandLine(const QStringList& arguments,
                                    const QString& currentFolder = QDir::currentPath());

} // namespace tessaloop
