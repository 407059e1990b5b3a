/*
 * Sets up a Form1 for tests over scripted dialogs, in-memory settings and a temporary program
 * folder. start() must run before control() or any reading of the form. Files are put into the
 * program folder beforehand, and reportedLines() reads back the error dialogs the form showed.
 */
#pragma once

#include "app/Form1.h"

#include "MemorySettings.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tessaloop::testing {

// A window over a scripted dialog interface and an in-memory store, its
// program folder a fresh temporary folder. The home-page draw never gives 7.
struct WindowFixture {
    QTemporaryDir programFolder;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    // The first hook does nothing; the second always answers 50.
    Form1Hooks hooks{[] {}, [] { return 50; }};
    std::unique_ptr<Form1> form;

    Form1& start()
    {
        // Calling start() again replaces the earlier form.
        form = std::make_unique<Form1>(dialogs, settings, programFolder.path(), hooks);
        form->Form_Load();
        return *form;
    }

    template <typename W>
    W* control(const char* name) const
    {
        // Looks the widget up by object name; null when no such child of that type exists.
        return form->findChild<W*>(QLatin1String(name));
    }

    void putProgramFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = programFolder.filePath(name);
        // Names with subfolders get their folders made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // On failure QVERIFY records it and returns from this function.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The pointer file the build draws beside the program.
    void putGeneratedHandPointer()
    {
        // The folder comes from a build definition.
        QFile generated(QStringLiteral(TESSALOOP_PROGRAM_DIR "/HAND-M.CUR"));
        QVERIFY(generated.open(QIODevice::ReadOnly));
        putProgramFile(QStringLiteral("HAND-M.CUR"), generated.readAll());
    }

    QList<int> reportedLines() const
    {
        QList<int> lines;
        for (const auto& message : dialogs.messages) {
            const qsizetype at = message.text.indexOf(QStringLiteral(" at line "));
            if (message.title == QStringLiteral("Application Error") && at >= 0)
                lines.append(message.text.mid(at + 9, 3).toInt());
        }
        return lines;
    }
};

// The user's desktop folder in native form, ending in a separator.
inline QString desktopWithSeparator()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
        + QDir::separator();
}

} // namespace tessaloop::testing
