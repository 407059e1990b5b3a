/*
 * Tests ToolStaging, which picks the sox and ffmpeg to use and copies bundled tools from a program
 * folder's tools subfolder into a private folder under TMPDIR. It reports a missing or unusable
 * program through the dialogs and removes what it staged. init points TMPDIR at a fresh tmp folder
 * inside m_root, so stageAndRemove can require tmp to be empty again after removal; cleanup puts
 * TMPDIR and PATH back. Each test checks the staged state inside the callback that stageAndRemove
 * runs between stage and removeStaged.
 */
#include "tools/ToolStaging.h"

#include "common/Paths.h"
#include "common/Trap.h"
#include "tools/CommandRunner.h"

#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;
using tessaloop::testing::ScriptedDialogs;

class TestToolStaging : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void systemToolsUsedWhereTheyLie();
    void bundledToolsCopiedIntoPrivateFolder();
    void missingProgramNamesWhatToInstall_data();
    void missingProgramNamesWhatToInstall();

private:
    void stageAndRemove(ToolStaging& staging, ScriptedDialogs& dialogs,
                        const std::function<void()>& whileStaged);
    QString tempPath() const { return m_root->filePath(QStringLiteral("tmp")); }
    // Hidden entries are listed too, so a leftover dot file still fails the empty check.
    QStringList tempEntries() const
    {
        return QDir(tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Folders of the test itself, outside the temporary folder under watch.
    QString scratch(const char* name) const
    {
        // The folder sits beside tmp under m_root and is created on each call, so tests can build
        // program and bin folders that the emptiness check ignores.
        const QString path = m_root->filePath(QLatin1String(name));
        QDir().mkpath(path);
        return path;
    }

    // Made anew in init for each test; replacing it destroys the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_savedTmpDir;
    QByteArray m_savedPath;
    CommandRunner m_runner;
};

void TestToolStaging::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // tmp must exist before TMPDIR names it, because the private folder is made inside it.
    QVERIFY(QDir().mkpath(tempPath()));
    m_savedTmpDir = qgetenv("TMPDIR");
    m_savedPath = qgetenv("PATH");
    qputenv("TMPDIR", QFile::encodeName(tempPath()));
}

void TestToolStaging::cleanup()
{
    qputenv("TMPDIR", m_savedTmpDir);
    // PATH is restored as well, because missingProgramNamesWhatToInstall replaces it.
    qputenv("PATH", m_savedPath);
}

void TestToolStaging::stageAndRemove(ToolStaging& staging, ScriptedDialogs& dialogs,
                                     const std::function<void()>& whileStaged)
{
    // stage and removeStaged each run inside their own Trap over the scripted dialogs, and the
    // test's checks run between the two.
    Trap(dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")})
        .run([&](Trap& trap) { staging.stage(trap); });
    whileStaged();
    Trap(dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")})
        .run([&](Trap& trap) { staging.removeStaged(trap); });
    // After removal tmp must hold nothing; on failure the names left behind are printed.
    QVERIFY2(tempEntries().isEmpty(), qPrintable(tempEntries().join(QLatin1Char(' '))));
}

void TestToolStaging::systemToolsUsedWhereTheyLie()
{
    ScriptedDialogs dialogs;
    // A program folder that does not exist bundles nothing, so both tools come from PATH and no
    // message is shown.
    ToolStaging staging(QStringLiteral("/nonexistent/program/folder"), m_runner);
    stageAndRemove(staging, dialogs, [&] {
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(staging.programPath(QStringLiteral("sox")),
                 QStandardPaths::findExecutable(QStringLiteral("sox")));
        QCOMPARE(staging.programPath(QStringLiteral("ffmpeg")),
                 QStandardPaths::findExecutable(QStringLiteral("ffmpeg")));
        const QFileInfo folder(staging.privateFolder());
        QCOMPARE(folder.absolutePath(), QDir(tempPath()).absolutePath());
        // The private folder must give no read access to group or others and no write access to
        // others.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
        QVERIFY(QDir(folder.filePath()).isEmpty());
    });
}

void TestToolStaging::bundledToolsCopiedIntoPrivateFolder()
{
    const QDir program(scratch("program/tools"));
    const QString bundledSox = program.filePath(QStringLiteral("sox"));
    // The system sox takes the place of a bundled one.
    QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sox")), bundledSox);
    // Entry 1 of toolSet() gets a file of arbitrary bytes and entry 2 gets none, so only the first
    // may be copied and neither may raise a message.
    QFile library(program.filePath(toolSet().at(1).fileName));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write("library bytes");
    library.close();

    ScriptedDialogs dialogs;
    ToolStaging staging(scratch("program"), m_runner);
    stageAndRemove(staging, dialogs, [&] {
        QVERIFY(dialogs.messages.isEmpty());
        const QString staged = joinPath(staging.privateFolder(), QStringLiteral("sox"));
        QCOMPARE(staging.programPath(QStringLiteral("sox")), staged);
        QVERIFY(QFileInfo(staged).isExecutable());
        QVERIFY(QFile::exists(joinPath(staging.privateFolder(), toolSet().at(1).fileName)));
        QVERIFY(!QFile::exists(joinPath(staging.privateFolder(), toolSet().at(2).fileName)));
        QCOMPARE(staging.programPath(QStringLiteral("ffmpeg")),
                 QStandardPaths::findExecutable(QStringLiteral("ffmpeg")));
    });
    // Staging copies: removal deletes the copy, never the bundled file.
    QVERIFY(QFile::exists(bundledSox));
}

// A sox whose MP3 handler is not installed: it lists no mp3 among its
// formats and fails every MP3 join.
static const QByteArray soxWithoutMp3 =
    "#!/bin/sh\n"
    "if [ \"$1\" = -h ]; then echo 'AUDIO FILE FORMATS: aiff flac wav'; exit 0; fi\n"
    "echo \"sox FAIL formats: no handler for file extension \\`mp3'\" >&2; exit 2\n";

void TestToolStaging::missingProgramNamesWhatToInstall_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QByteArray>("standInForMissing"); // empty: none at all
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("advice");
    // No sox at all, so the advice names both packages; line is the number the report must show.
    QTest::newRow("sox") << QStringLiteral("ffmpeg") << QStringLiteral("sox") << QByteArray() << 110
                         << QStringLiteral("Please install the Debian packages sox and libsox-fmt-mp3.");
    QTest::newRow("ffmpeg") << QStringLiteral("sox") << QStringLiteral("ffmpeg") << QByteArray() << 140
                            << QStringLiteral("Please install the Debian package ffmpeg.");
    // A sox that runs but lists no mp3 gets advice for the handler package only.
    QTest::newRow("sox without MP3") << QStringLiteral("ffmpeg") << QStringLiteral("sox") << soxWithoutMp3
                                     << 110 << QStringLiteral("install the Debian package libsox-fmt-mp3");
    // A sox that cannot start is told to be reinstalled, with its path given; <bin> is replaced by
    // the real folder before the compare.
    QTest::newRow("sox that cannot start") << QStringLiteral("ffmpeg") << QStringLiteral("sox")
                                           << QByteArray("#!/nonexistent/sh\n") << 110
                                           << QStringLiteral("\"sox\" could not be started (at <bin>/sox). Please "
                                                             "reinstall the Debian packages sox and libsox-fmt-mp3.");
}

void TestToolStaging::missingProgramNamesWhatToInstall()
{
    QFETCH(QString, present);
    QFETCH(QString, missing);
    QFETCH(QByteArray, standInForMissing);
    const QDir bin(scratch("bin"));
    // The present program is a symlink in bin, and programPath must give the link's path, not its
    // target.
    QVERIFY(QFile::link(QStandardPaths::findExecutable(present), bin.filePath(present)));
    if (!standInForMissing.isEmpty()) {
        QFile standIn(bin.filePath(missing));
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        standIn.write(standInForMissing);
        standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // PATH now holds only bin, so the missing program cannot be found anywhere else.
    qputenv("PATH", QFile::encodeName(bin.path()));

    ScriptedDialogs dialogs;
    // An empty program folder bundles nothing, which leaves PATH as the only source.
    ToolStaging staging(QString{}, m_runner);
    stageAndRemove(staging, dialogs, [&] {
        QCOMPARE(dialogs.messages.size(), 1);
        const auto& report = dialogs.messages.first();
        QCOMPARE(report.title, QStringLiteral("Application Error"));
        QVERIFY(report.text.contains(QLatin1Char('"') + missing + QLatin1Char('"')));
        QFETCH(QString, advice);
        advice.replace(QStringLiteral("<bin>"), bin.path());
        QVERIFY2(report.text.contains(advice), qPrintable(report.text));
        QFETCH(int, line);
        QVERIFY(report.text.contains(QStringLiteral("at line %1\r\r").arg(line)));
        // A missing or unusable program is left with an empty path, while the present one keeps
        // its location on PATH.
        QVERIFY(staging.programPath(missing).isEmpty());
        QCOMPARE(staging.programPath(present), bin.filePath(present));
    });
}

QTEST_GUILESS_MAIN(TestToolStaging)
#include "tst_toolstaging.moc"
