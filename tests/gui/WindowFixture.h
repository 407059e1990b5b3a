#pragma once

#include "gui/window/MainWindow.h"

#include "DecoderRun.h"
#include "MemorySettings.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace tessaloop::testing {

// A window over a scripted dialog interface and an in-memory store, its
// program folder a fresh temporary folder. The home-page draw never gives 7.
struct WindowFixture {
    QTemporaryDir programFolder;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    StartupHooks hooks{[] {}, [] { return 50; }};
    std::unique_ptr<MainWindow> form;

    MainWindow& start()
    {
        provideDecoder(programFolder.path());
        form = std::make_unique<MainWindow>(dialogs, settings, programFolder.path(), hooks);
        form->runStartup();
        return *form;
    }

    template <typename W>
    W* control(const char* name) const
    {
        return form->findChild<W*>(QLatin1String(name));
    }

    void putProgramFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = programFolder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A pointer file that the build draws beside the program.
    void putGeneratedPointer(const QString& name)
    {
        QFile generated(QStringLiteral(TESSALOOP_PROGRAM_DIR "/") + name);
        QVERIFY(generated.open(QIODevice::ReadOnly));
        putProgramFile(name, generated.readAll());
    }

    void putGeneratedHandPointer() { putGeneratedPointer(QStringLiteral("HAND-M.CUR")); }

    // Fills the list and shows the window, so the list can take real input.
    void showWithEntries(const QStringList& entries)
    {
        start();
        form->fileList().appendAll(entries);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    QPoint rowCentre(int position) const
    {
        QTreeView& view = form->listView();
        return view.visualRect(view.model()->index(position - 1, 0)).center();
    }

    void clickRow(int position)
    {
        QTest::mouseClick(form->listView().viewport(), Qt::LeftButton, {}, rowCentre(position));
    }

    QList<int> reportedLines() const;
};

// Sends a drag of data onto the list and drops it; true when the list
// accepted the drag.
inline bool dragAndDrop(QTreeView& view, const QMimeData& data)
{
    QWidget* target = view.viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    return enter.isAccepted();
}

// The line numbers of the error reports that were shown, in order.
inline QList<int> reportedLines(const ScriptedDialogs& dialogs)
{
    QList<int> lines;
    for (const auto& message : dialogs.messages) {
        const qsizetype at = message.text.indexOf(QStringLiteral(" at line "));
        if (message.title == QStringLiteral("Application Error") && at >= 0)
            lines.append(message.text.mid(at + 9, 3).toInt());
    }
    return lines;
}

inline QList<int> WindowFixture::reportedLines() const
{
    return testing::reportedLines(dialogs);
}

inline QString desktopWithSeparator()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
        + QDir::separator();
}

} // namespace tessaloop::testing
