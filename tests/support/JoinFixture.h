#pragma once

#include "join/JoinJob.h"

#include "AudioMakers.h"
#include "DecoderRun.h"
#include "FakeJoinControls.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tessaloop::testing {

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool writeScript(const QString& path, const QByteArray& text)
{
    return writeFile(path, text)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A join job on the fake controls, with its own temporary folder (TMPDIR),
// input folder, output folder and program folder under one scratch root.
// setUp() and tearDown() belong in a test's init() and cleanup().
class JoinFixture {
public:
    void setUp()
    {
        m_root = std::make_unique<QTemporaryDir>();
        for (const QString& folder : {tempPath(), inputFolder(), outputFolder()})
            QVERIFY(QDir().mkpath(folder));
        m_savedTmpDir = qgetenv("TMPDIR");
        m_savedPath = qgetenv("PATH");
        qputenv("TMPDIR", QFile::encodeName(tempPath()));
        m_programFolder = path(QStringLiteral("program"));
        QVERIFY(provideDecoder(m_programFolder));
        m_controls = FakeJoinControls();
        m_controls.outputFolder = outputFolder();
        m_dialogs = ScriptedDialogs();
        m_job = std::make_unique<JoinJob>(m_controls, m_dialogs, m_programFolder);
    }

    void tearDown()
    {
        m_job.reset();
        qputenv("TMPDIR", m_savedTmpDir);
        qputenv("PATH", m_savedPath);
    }

    QString path(const QString& relative) const { return m_root->filePath(relative); }
    QString tempPath() const { return path(QStringLiteral("tmp")); }
    QString inputFolder() const { return path(QStringLiteral("in")); }
    QString outputFolder() const { return path(QStringLiteral("out")); }
    QString joinedPath() const { return QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3")); }

    QString tone(const QString& name, const ToneShape& shape)
    {
        const QString file = QDir(inputFolder()).filePath(name);
        if (!makeTone(file, shape))
            qWarning("cannot make %s", qPrintable(file));
        return file;
    }

    // A stand-in for the decoder beside the program.
    void replaceDecoder(const QByteArray& script)
    {
        const QString decoder = QDir(m_programFolder).filePath(QStringLiteral("tessaloop-decode"));
        QVERIFY(QFile::remove(decoder));
        QVERIFY(writeScript(decoder, script));
    }

    // A stand-in for a tool in the "tools" folder beside the program.
    void bundleFakeTool(const QString& name, const QByteArray& script)
    {
        QVERIFY(QDir().mkpath(m_programFolder + QStringLiteral("/tools")));
        QVERIFY(writeScript(m_programFolder + QStringLiteral("/tools/") + name, script));
    }

    // A stand-in for sox: it reads the decoded audio to its end, as sox
    // does, then runs the join's body, with $output set to the file it is to
    // write. The join then has one encoder, the one sox that writes the
    // joined file itself.
    void bundleFakeSox(const QByteArray& joinBody)
    {
        m_job->setOptions({.jobs = 1});
        bundleFakeTool(QStringLiteral("sox"), "#!/bin/sh\n"
                                              "for output; do :; done\n"
                                              "cat > /dev/null\n"
                                              + joinBody + "\n");
    }

    void join()
    {
        m_job->start();
        QVERIFY(!m_job->isJoining());
    }

    // After every join: the bar, the pointer and the temporary folder as before.
    void verifyPutBack()
    {
        QCOMPARE(m_controls.bar.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(m_controls.bar.value(), 0.0);
        QCOMPARE(m_controls.busyChanges, (QList<bool>{true, false}));
        QCOMPARE(entriesOf(tempPath()), QStringList());
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_savedTmpDir;
    QByteArray m_savedPath;
    QString m_programFolder;
    FakeJoinControls m_controls;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<JoinJob> m_job;
};

} // namespace tessaloop::testing
