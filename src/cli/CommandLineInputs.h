#pragma once

#include "cli/CommandLineOptions.h"

#include <QStringList>

#include <cstdio>

namespace tessaloop {

// The inputs of a join from the command line, in join order: files as
// they are; folders scanned for MP3 files as the window's folder scan does
// it (level by level, each folder's names in name order, hidden folders and
// files left out). A scan never takes in the Joined.mp3 that this join
// replaces (an earlier run's result in the scanned folder). Folders left out
// are told on err.
struct CollectedInputs {
    QStringList files;
    // False when a scan met a folder that it cannot open for its name: a
    // join would lack the files in it, so none starts.
    bool whole = true;
};
CollectedInputs collectInputs(const CommandLineOptions& options, FILE* err);

// The folder that receives Joined.mp3.
QString outputFolderFor(const CommandLineOptions& options, const QString& firstInput);

} // namespace tessaloop
