#include "filelist/DroppedFiles.h"
#include "filelist/FileAdder.h"
#include "filelist/FileList.h"
#include "filelist/SampleFiles.h"

#include "JoinFixture.h"
#include "MemorySettings.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

// File names that a shell, sox or a format string would read as something
// else reach the list unchanged through every way of adding, and the join
// takes them as plain files: the whole duration, and no command run.
class TestHostileNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWayAddsTheNamesAsTheyAre_data();
    void everyWayAddsTheNamesAsTheyAre();
    void joinTakesThemAsPlainFiles();

private:
    QStringList addedBy(const QString& way);
    QStringList sorted(QStringList paths) const
    {
        paths.sort();
        return paths;
    }
    QStringList injectedFiles() const;

    static constexpr double toneSeconds = 0.2;
    JoinFixture m_join;
    QString m_program;
    QString m_samples;
    QStringList m_paths;
};

void TestHostileNames::initTestCase()
{
    m_join.setUp();
    m_program = m_join.path(QStringLiteral("program folder"));
    m_samples = sampleFolder(m_program);
    QVERIFY(QDir().mkpath(m_samples));
    const QStringList names{
        QStringLiteral("blank name.mp3"),      QStringLiteral("double\"quote.mp3"),
        QStringLiteral("single'quote.mp3"),    QStringLiteral("$HOME $(touch injected).mp3"),
        QStringLiteral("`touch injected`.mp3"), QStringLiteral("x;touch injected;.mp3"),
        QStringLiteral("star*.mp3"),           QStringLiteral("what?.mp3"),
        QStringLiteral("[ab].mp3"),            QStringLiteral("100%d%s%n%1.mp3"),
        QStringLiteral("-V9 leading dash.mp3"), QStringLiteral("new\nline.mp3"),
        QStringLiteral("Ünïcødé ёж 日本.mp3")};
    for (const QString& name : names) {
        const QString path = m_samples + name;
        QVERIFY2(makeTone(path, {.seconds = toneSeconds}), qPrintable(path));
        m_paths << path;
    }
    // What "star*.mp3", "what?.mp3" and "[ab].mp3" would match as patterns.
    for (const char* lookalike : {"starry.mp3", "what!.mp3", "a.mp3"})
        QVERIFY(makeTone(m_join.path(QLatin1String(lookalike)), {.seconds = 2.0}));
}

void TestHostileNames::cleanupTestCase()
{
    m_join.tearDown();
}

QStringList TestHostileNames::addedBy(const QString& way)
{
    FileList list;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    FileAdder adder(list, dialogs, settings, [](bool) {});
    if (way == QLatin1String("dialog")) {
        dialogs.fileAnswers.enqueue(m_paths);
        adder.addByDialog();
    } else if (way == QLatin1String("folder scan")) {
        dialogs.textAnswers.enqueue(QStringLiteral("mp3"));
        dialogs.folderAnswers.enqueue(m_samples);
        adder.addByFolder();
    } else if (way == QLatin1String("drop of files") || way == QLatin1String("drop of the folder")) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : way.endsWith(QLatin1String("files")) ? m_paths : QStringList{m_samples})
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        addDropped(list, droppedPaths(data), dialogs);
    } else if (way == QLatin1String("samples")) {
        recordSampleList(m_program, settings);
        loadSampleFiles(list, m_program, settings, dialogs);
    }
    return list.texts();
}

QStringList TestHostileNames::injectedFiles() const
{
    QStringList found;
    for (const QString& folder : {m_samples, m_join.path(QString()), QDir::currentPath()}) {
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("injected"))))
            found << folder;
    }
    return found;
}

void TestHostileNames::everyWayAddsTheNamesAsTheyAre_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("inOrder"); // false: in the order the system lists them
    QTest::newRow("dialog") << QStringLiteral("dialog") << true;
    QTest::newRow("folder scan") << QStringLiteral("folder scan") << false;
    QTest::newRow("drop of files") << QStringLiteral("drop of files") << true;
    QTest::newRow("drop of the folder") << QStringLiteral("drop of the folder") << false;
    QTest::newRow("samples") << QStringLiteral("samples") << false;
}

void TestHostileNames::everyWayAddsTheNamesAsTheyAre()
{
    QFETCH(QString, way);
    QFETCH(bool, inOrder);
    const QStringList added = addedBy(way);
    if (inOrder)
        QCOMPARE(added, m_paths);
    else
        QCOMPARE(sorted(added), sorted(m_paths));
    QCOMPARE(injectedFiles(), QStringList());
}

void TestHostileNames::joinTakesThemAsPlainFiles()
{
    m_join.m_controls.files = addedBy(QStringLiteral("drop of files"));
    m_join.m_controls.outputFolder = m_samples;
    const QString savedCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_samples));
    m_join.join();
    QDir::setCurrent(savedCurrent);

    QCOMPARE(m_join.m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    const double seconds = readAudioInfo(m_samples + QStringLiteral("Joined.mp3")).seconds;
    const double expected = toneSeconds * double(m_paths.size());
    QVERIFY2(qAbs(seconds - expected) <= 0.03 * m_paths.size(), qPrintable(QString::number(seconds)));
    QCOMPARE(injectedFiles(), QStringList());
    m_join.verifyPutBack();
}

QTEST_GUILESS_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
