#pragma once

#include "FakeJoinControls.h"
#include "ScriptedDialogs.h"
#include "join/JoinJob.h"

#include <QFileInfo>

#include <cstdio>

namespace tessaloop::bench {

// The window's own join on plain stand-ins for the window: files into
// outputFolder, with the decoder from beside the built program.
struct EngineJoin {
    EngineJoin(const QStringList& files, const QString& outputFolder)
    {
        controls.files = files;
        controls.outputFolder = outputFolder;
    }

    // Says on the error output what the join said, unless it was "Done.".
    void complainUnlessDone() const
    {
        if (dialogs.messageTexts() != QStringList{QStringLiteral("Done.")})
            std::fprintf(stderr, "the join said: %s\n", qPrintable(dialogs.messageTexts().join(u'|')));
    }

    testing::FakeJoinControls controls;
    testing::ScriptedDialogs dialogs;
    JoinJob job{controls, dialogs, QFileInfo(QStringLiteral(TESSALOOP_PROGRAM)).absolutePath()};
};

} // namespace tessaloop::bench
