#pragma once

#include "FakeJoinControls.h"
#include "ScriptedDialogs.h"
#include "join/JoinJob.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace tessaloop::bench {

// The window's own join on plain stand-ins for the window: files into
// outputFolder, with the decoder from beside the built program, or from
// programFolder.
struct EngineJoin {
    EngineJoin(const QStringList& files, const QString& outputFolder,
               const QString& programFolder = QFileInfo(QStringLiteral(TESSALOOP_PROGRAM)).absolutePath())
        : job(controls, dialogs, programFolder)
    {
        controls.files = files;
        controls.outputFolder = outputFolder;
    }

    // Runs the join; its time in seconds.
    double timedRun()
    {
        QElapsedTimer clock;
        clock.start();
        job.start();
        const double seconds = clock.nsecsElapsed() / 1e9;
        complainUnlessDone();
        return seconds;
    }

    // Says on the error output what the join said, unless it was "Done.".
    void complainUnlessDone() const
    {
        if (dialogs.messageTexts() != QStringList{QStringLiteral("Done.")})
            std::fprintf(stderr, "the join said: %s\n", qPrintable(dialogs.messageTexts().join(u'|')));
    }

    testing::FakeJoinControls controls;
    testing::ScriptedDialogs dialogs;
    JoinJob job;
};

} // namespace tessaloop::bench
