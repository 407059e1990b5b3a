#pragma once

#include <QString>

#include <optional>

namespace tessaloop {

// How the user wants the files joined: filled once by a front end from the
// table of the join's options (join/JoinOptionTable.h) and handed on whole
// to where each option is used. The window shows the first three in its
// controls, which a join reads as it walks; the command line's controls
// stand in for them there. A plain value, seen by the tools and the
// finishing as well as the join.
struct JoinOptions {
    // The bitrate of Joined.mp3 in kbps; none: the bitrate of the first file.
    std::optional<int> kbps = defaultKbps;
    // The absolute folder for Joined.mp3; empty when besideFirst.
    QString outputFolder;
    // Joined.mp3 goes into the folder of the first input file.
    bool besideFirst = false;
    // A chapter per input in Joined.mp3.
    bool chapters = true;
    // LUFS each input is brought to; none: each as it is.
    std::optional<double> level;
    // How many encoders run at once; 0: one per core.
    int jobs = 0;

    static constexpr int defaultKbps = 128;
    static constexpr double defaultLevel = -16;
    static constexpr double quietestLevel = -30;
    static constexpr double loudestLevel = -10;
    // Each encoder holds pieces of the audio in memory: a bound on jobs.
    static constexpr int mostJobs = 64;
};

} // namespace tessaloop
