/*
 * Starts MainWindow over a real QtSettingsStore file whose bytes each case writes itself. It then
 * checks what start-up reported, what the controls show, and that a join of two short tones still
 * runs from the window. startOver builds one Started bundle per case. joinThroughTheWindow drives
 * the join through the controls and checks its single "Done." message and the output's length. The
 * tones are made once in initTestCase and shared by every case, and each join removes its output
 * again.
 */
#include "gui/adapters/QtSettingsStore.h"
#include "gui/window/MainWindow.h"

#include "AudioMakers.h"
#include "AudioReadings.h"
#include "DecoderRun.h"
#include "ScriptedDialogs.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

// The window over the real settings file when that file is corrupt,
// unreadable or holds values of the wrong kind: it starts, reports what
// start-up describes, shows defaults otherwise, and still joins.
class TestSettingsFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowStartsAndJoins_data();
    void windowStartsAndJoins();
    void unreadableFileIsLeftAsItWas();

private:
    // Members are built in declaration order and destroyed in reverse. iniPath needs folder to
    // exist first. form, built over dialogs and the store, is destroyed before them, and the
    // temporary folder goes last.
    struct Started {
        QTemporaryDir folder;
        QString iniPath = folder.filePath(QStringLiteral("Tessaloop.conf"));
        ScriptedDialogs dialogs;
        std::unique_ptr<QtSettingsStore> store;
        std::unique_ptr<MainWindow> form;
    };
    // Writes fileBytes to iniPath, optionally makes the file unreadable, then builds the store and
    // the window over it and runs start-up.
    static void startOver(Started& started, const QByteArray& fileBytes, bool unreadable);
    void joinThroughTheWindow(Started& started);

    // Holds the two tones and is also the output folder, so Joined.mp3 lands beside them.
    QTemporaryDir m_tones;
    QStringList m_inputs;
};

void TestSettingsFaults::initTestCase()
{
    for (const char* name : {"one.mp3", "two.mp3"}) {
        m_inputs << m_tones.filePath(QLatin1String(name));
        QVERIFY(makeTone(m_inputs.last(), {.seconds = 0.3}));
    }
}

void TestSettingsFaults::startOver(Started& started, const QByteArray& fileBytes, bool unreadable)
{
    QFile file(started.iniPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileBytes);
    file.close();
    // Clearing every permission bit after the write leaves a file the process cannot open, unless
    // it runs with rights that ignore permissions.
    if (unreadable)
        QVERIFY(file.setPermissions({}));
    started.store = std::make_unique<QtSettingsStore>(started.iniPath);
    // Fixed hooks, one doing nothing and one always returning 50, make start-up go the same way on
    // every run.
    StartupHooks hooks{[] {}, [] { return 50; }};
    provideDecoder(started.folder.path());
    started.form = std::make_unique<MainWindow>(started.dialogs, *started.store, started.folder.path(), hooks);
    started.form->runStartup();
}

void TestSettingsFaults::joinThroughTheWindow(Started& started)
{
    MainWindow& form = *started.form;
    // Start-up's reports are dropped so that only the join's own messages are compared.
    started.dialogs.messages.clear();
    form.joinJob().setEntryPause(std::chrono::milliseconds(20));
    form.fileList().appendAll(m_inputs);
    form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(m_tones.path() + QDir::separator());
    form.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
    // Comparing right after click() relies on the join having finished and shown its one message
    // by the time the click returns.
    QCOMPARE(started.dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    // Two 0.3 s tones give about 0.6 s, so more than 0.5 s shows both inputs were joined, not just
    // one.
    QVERIFY(readAudioInfo(m_tones.filePath(QStringLiteral("Joined.mp3"))).seconds > 0.5);
    // Removed so the next case starts without an earlier Joined.mp3 in the folder.
    QFile::remove(m_tones.filePath(QStringLiteral("Joined.mp3")));
}

namespace {

// The same 600 bytes on every run, so a failing row repeats exactly.
QByteArray garbage()
{
    QByteArray bytes;
    for (int i = 0; i < 600; ++i)
        bytes.append(char((i * 73 + 11) % 256));
    return bytes;
}

} // namespace

void TestSettingsFaults::windowStartsAndJoins_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<QString>("bitrate");
    QTest::addColumn<QString>("text1");

    // A folder text over 4000 characters long that holds two control bytes; the row expects
    // start-up to show it just as stored.
    const QByteArray absurdFolder = "/nowhere/" + QByteArray(4000, 'x') + "/\x01\x7f/";
    QTest::newRow("garbage bytes") << garbage() << QList<int>{} << "128 kbps" << desktopWithSeparator();
    QTest::newRow("garbage then a section") << garbage() + "\n[Tessaloop]\nkbps=64 kbps\n" << QList<int>{}
                                            << "64 kbps" << desktopWithSeparator();
    QTest::newRow("values of the wrong kind")
        << "[Tessaloop]\nkbps=abc\nOption1=maybe\nOption2=@Rect(1 2 3 4)\nText1=" + absurdFolder + "\n"
        << QList<int>{176, 178, 180} << "" << QString::fromLatin1(absurdFolder);
    // Unquoted commas make the INI value read back as a list rather than one text, so it matches
    // no combo item and the combo is left with no current text.
    QTest::newRow("a list where a text belongs") << QByteArray("[Tessaloop]\nkbps=128 kbps, 64 kbps\n")
                                                 << QList<int>{176} << "" << desktopWithSeparator();
}

void TestSettingsFaults::windowStartsAndJoins()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QList<int>, reported);
    QFETCH(QString, bitrate);
    QFETCH(QString, text1);
    Started started;
    startOver(started, fileBytes, false);
    MainWindow& form = *started.form;

    // Each row states the numbers reportedLines must return, in order; an empty list means
    // start-up reported nothing.
    QCOMPARE(reportedLines(started.dialogs), reported);
    QCOMPARE(form.joinControls().bitrateChoiceText(), bitrate);
    QCOMPARE(form.joinControls().outputFolderText(), text1);
    QVERIFY(form.joinControls().saveToFolderSelected());

    joinThroughTheWindow(started);
    // The change of outputFolderEdit reached the file, which start-up may have rewritten.
    QCOMPARE(QtSettingsStore(started.iniPath).read(QStringLiteral("Text1")), m_tones.path() + QDir::separator());
}

// A file the user may not read is neither read nor replaced; the writes
// that start-up makes are reported with their steps, and the window works.
void TestSettingsFaults::unreadableFileIsLeftAsItWas()
{
    const QByteArray kept = "[Tessaloop]\nkbps=64 kbps\nLastFolder=/kept\n";
    Started started;
    startOver(started, kept, true);
    QFile probe(started.iniPath);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user can read any file (run it as an ordinary user)");

    QCOMPARE(reportedLines(started.dialogs), (QList<int>{136, 176}));
    // With the file never read, the bitrate falls back to the 128 kbps default instead of the
    // stored 64 kbps.
    QCOMPARE(started.form->joinControls().bitrateChoiceText(), QStringLiteral("128 kbps"));
    joinThroughTheWindow(started);

    // Owner read and write are given back only so the probe can compare the bytes, which must
    // still be exactly what was written before start-up.
    QVERIFY(QFile(started.iniPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(probe.open(QIODevice::ReadOnly));
    QCOMPARE(probe.readAll(), kept);
}

QTEST_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
