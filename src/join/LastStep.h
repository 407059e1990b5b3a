#pragma once

namespace tessaloop {

// A join's steps from the end of its tools to Joined.mp3 in place, told as
// each begins (JoinJob::lastStepReached). Up to the rename a cancel (a
// signal, the window's close) still stops the join and keeps an older
// Joined.mp3; from InPlace on the join has succeeded, whatever comes.
enum class LastStep {
    Finishing, // the tools ended well: the tag, chapters and Info frame go in front, on a thread
    Flushing,  // the finished file goes to the disk, on a thread: long on a slow disk
    Renaming,  // on the disk: one last look for a cancel, then the rename over Joined.mp3
    InPlace,   // renamed: Joined.mp3 is the new file
};

} // namespace tessaloop
