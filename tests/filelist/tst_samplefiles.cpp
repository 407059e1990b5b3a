/*
 * Tests how the sample file list is recorded into settings by recordSampleList and later loaded
 * into a FileList by loadSamplesClicked, with scripted dialogs standing in for the user. Before
 * each test, init gives a fresh temporary program folder and empty list, dialogs and settings; the
 * test then builds a Samples folder, records, changes files or the list, and loads. Loading is
 * checked for name order, no repeated texts, skipped deleted files, non-ASCII paths, and the
 * question about opening the sample folder that it asks on each load.
 */
#include "filelist/FileList.h"
#include "filelist/SampleFiles.h"

#include "../folders/FolderTree.h"
#include "MemorySettings.h"
#include "ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestSampleFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadedTwiceGivesThemOnce();
    void nonAsciiPathsRoundTripThroughSnapshot();
    void deletedSampleIsSkipped();
    void sameTextIsNotAddedButOtherCaseIs();
    void missingFolderRecordsNothingAndStillAsks();
    void yesShowsTheSampleFolder();

private:
    // Creates the Samples folder under programFolder holding the given files; the returned path
    // ends in a slash, so a name can be appended directly.
    QString makeSamples(const QString& programFolder, const QStringList& names)
    {
        const QString samples = makeFolder(programFolder, QStringLiteral("Samples"));
        for (const QString& name : names)
            makeFile(samples, name);
        return samples + QLatin1Char('/');
    }
    QStringList load()
    {
        loadSamplesClicked(m_list, m_program, m_settings, m_dialogs);
        return m_list.texts();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    FileList m_list;
    ScriptedDialogs m_dialogs;
    MemorySettings m_settings;
};

void TestSampleFiles::init()
{
    // Assigning a new QTemporaryDir destroys the previous one, which removes its folder, so no
    // files carry over between tests.
    m_dir = std::make_unique<QTemporaryDir>();
    m_program = m_dir->path();
    m_list.clear();
    m_dialogs = {};
    m_settings = {};
}

// The samples are recorded and loaded in name order, whatever order the
// file system lists them in (they are made in a scrambled order).
void TestSampleFiles::loadedTwiceGivesThemOnce()
{
    QStringList names;
    for (int n : {7, 12, 1, 10, 3, 5, 11, 2, 9, 4, 8, 6})
        names.append(QStringLiteral("Sample %1 - tone.mp3").arg(n));
    names.append(QStringLiteral("sample notes.txt"));
    const QString samples = makeSamples(m_program, names);
    recordSampleList(m_program, m_settings);
    QStringList byName;
    // Name order here is numeric: Sample 9 comes before Sample 10, and the lowercase text file
    // comes last.
    for (int n = 1; n <= 12; ++n)
        byName.append(QStringLiteral("Sample %1 - tone.mp3").arg(n));
    byName.append(QStringLiteral("sample notes.txt"));
    // If the file system already listed them in name order, the comparison below could not show
    // that loading sorts them.
    QVERIFY2(listedNames(samples) != byName, "the file system lists these names in name order");
    QStringList expected;
    for (const QString& name : byName)
        expected.append(samples + name);

    // Loading twice must give the same 13 paths, so the second load adds none of the texts already
    // listed.
    QCOMPARE(load(), expected);
    QCOMPARE(load(), expected);
    const QString question = QStringLiteral(
        "Would you like this software to open the folder where these sample files are stored "
        "(so that you can view them before working with them)?");
    // The question is asked on every load; with no yes answer queued, no folder is shown.
    QCOMPARE(m_dialogs.questions, (QStringList{question, question}));
    QVERIFY(m_dialogs.shownFolders.isEmpty());
    QVERIFY(m_dialogs.messages.isEmpty());
}

void TestSampleFiles::nonAsciiPathsRoundTripThroughSnapshot()
{
    m_program = makeFolder(m_dir->path(), QStringLiteral("Prögramm Ωμέγα ♫"));
    const QString samples = makeSamples(m_program, {QStringLiteral("Zoë – ütf.mp3")});
    recordSampleList(m_program, m_settings);
    const QString snapshot = m_settings.values.value(QStringLiteral("Snapshot"));
    // The stored snapshot holds only codes 1 to 255, yet loading gets the accented, Greek and note
    // characters back intact.
    for (QChar c : snapshot)
        QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
    QCOMPARE(load(), QStringList{samples + QStringLiteral("Zoë – ütf.mp3")});
}

void TestSampleFiles::deletedSampleIsSkipped()
{
    const QString samples = makeSamples(m_program, {QStringLiteral("c.mp3"), QStringLiteral("b.mp3"), QStringLiteral("a.mp3")});
    recordSampleList(m_program, m_settings);
    // b.mp3 goes after recording, so the snapshot still names it; the load drops it and keeps a
    // then c.
    QVERIFY(QFile::remove(samples + QStringLiteral("b.mp3")));
    QCOMPARE(load(), (QStringList{samples + QStringLiteral("a.mp3"), samples + QStringLiteral("c.mp3")}));
}

void TestSampleFiles::sameTextIsNotAddedButOtherCaseIs()
{
    const QString samples = makeSamples(m_program, {QStringLiteral("a.mp3")});
    recordSampleList(m_program, m_settings);
    const QString path = samples + QStringLiteral("a.mp3");
    const QString otherCase = samples + QStringLiteral("A.mp3");
    m_list.append(otherCase);
    m_list.append(path);
    // The list already holds both texts, so nothing is added. After clearing, only A.mp3 remains
    // and a.mp3 is appended: a match needs the exact, case-sensitive text.
    QCOMPARE(load(), (QStringList{otherCase, path}));

    m_list.clear();
    m_list.append(otherCase);
    QCOMPARE(load(), (QStringList{otherCase, path}));
}

void TestSampleFiles::missingFolderRecordsNothingAndStillAsks()
{
    recordSampleList(m_program, m_settings);
    // There is no Samples folder; the default "absent" would come back if the key were unset, so
    // this checks that an empty value was stored.
    QCOMPARE(m_settings.values.value(QStringLiteral("Snapshot"), QStringLiteral("absent")), QString());
    QVERIFY(load().isEmpty());
    QCOMPARE(m_dialogs.questions.size(), 1);
}

void TestSampleFiles::yesShowsTheSampleFolder()
{
    makeSamples(m_program, {QStringLiteral("a.mp3")});
    recordSampleList(m_program, m_settings);
    // Answering yes opens the Samples folder, given with its trailing slash.
    m_dialogs.yesNoAnswers.enqueue(true);
    QCOMPARE(load().size(), 1);
    QCOMPARE(m_dialogs.shownFolders, QStringList{m_program + QStringLiteral("/Samples/")});
}

QTEST_GUILESS_MAIN(TestSampleFiles)
#include "tst_samplefiles.moc"
