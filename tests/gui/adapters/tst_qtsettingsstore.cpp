/*
 * Tests QtSettingsStore, which keeps string settings in an INI file under a Tessaloop group.
 * Reading an absent key gives the default and creates no file, written values survive reopening
 * unchanged, writes reach the file at once, and failures come out as StepFailure. It also checks
 * SettingsStore's static truth helpers, which turn setting text into bool and back. init gives
 * every test function a fresh temporary folder, so no file carries over between tests.
 */
#include "gui/adapters/QtSettingsStore.h"

#include "common/Steps.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;

class TestQtSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void absentKeyGivesDefaultText_data();
    void absentKeyGivesDefaultText();
    void presentEmptyValueReadsEmpty();
    void valuesRoundTripThroughTheFile_data();
    void valuesRoundTripThroughTheFile();
    void keysLiveInTheTessaloopGroup();
    void truthValues_data();
    void truthValues();
    void nonTruthTextFails_data();
    void nonTruthTextFails();
    void unwritableFileFailsTheWrite();
    void writeAfterReadingACorruptFileSucceeds();

private:
    // The file lives in the per-test folder, which init creates anew before each test function.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("Tessaloop.conf")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestQtSettingsStore::init()
{
    // QtTest calls init before every test function, and replacing the pointer deletes the previous
    // folder along with its file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestQtSettingsStore::absentKeyGivesDefaultText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::newRow("kbps") << "kbps" << "128 kbps";
    QTest::newRow("Option1 numeric 1") << "Option1" << "1";
    QTest::newRow("Option2 numeric 0") << "Option2" << "0";
    QTest::newRow("Extension") << "Extension" << "mp3";
    QTest::newRow("LastFolder empty") << "LastFolder" << "";
}

void TestQtSettingsStore::absentKeyGivesDefaultText()
{
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QtSettingsStore store(iniPath());
    // An absent key gives back the default as given, including the empty default of LastFolder.
    QCOMPARE(store.read(key, defaultValue), defaultValue);
    QVERIFY(!QFile::exists(iniPath())); // a read writes nothing
}

void TestQtSettingsStore::presentEmptyValueReadsEmpty()
{
    {
        QtSettingsStore store(iniPath());
        // The scope ends the store before reopening, so the value must be read back from the file.
        store.write(QStringLiteral("Text1"), QString());
    }
    QtSettingsStore reopened(iniPath());
    // A key that is present with an empty value reads empty, not as the given default.
    const QString value = reopened.read(QStringLiteral("Text1"), QStringLiteral("/home/me/Desktop/"));
    QVERIFY(value.isEmpty());
}

void TestQtSettingsStore::valuesRoundTripThroughTheFile_data()
{
    QTest::addColumn<QString>("value");
    QString everyCode;
    // Code 0 is left out; codes 1 to 255 cover the control characters and the whole Latin-1 range.
    for (int code = 1; code <= 255; ++code)
        everyCode.append(QChar(code));
    QTest::newRow("every code 1-255") << everyCode;
    QString reversed = everyCode;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("every code reversed") << reversed;
    // 200 copies of 255 characters give 51000, beyond 32767.
    QTest::newRow("over 32767 characters") << everyCode.repeated(200);
    QTest::newRow("list-like text") << "a, b, \"c\"";
    // Texts that look like INI syntax or like QSettings' own encodings must come back unchanged.
    QTest::newRow("at sign start") << "@Variant(x)";
    QTest::newRow("leading and trailing blanks") << "  spaced  ";
    QTest::newRow("semicolons and equals") << "k=v; #not a comment";
    QTest::newRow("path with trailing separator") << "/home/me/Desktop/";
    QTest::newRow("backslashes") << "C:\\out\\\\x\\";
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("Tōkyō – ♪");
}

void TestQtSettingsStore::valuesRoundTripThroughTheFile()
{
    QFETCH(QString, value);
    {
        QtSettingsStore store(iniPath());
        store.write(QStringLiteral("Snapshot"), value);
    }
    QtSettingsStore reopened(iniPath());
    QCOMPARE(reopened.read(QStringLiteral("Snapshot")), value);
}

void TestQtSettingsStore::keysLiveInTheTessaloopGroup()
{
    QtSettingsStore store(iniPath());
    store.write(QStringLiteral("kbps"), QStringLiteral("192 kbps"));
    // Written at once: another reader sees it before this store goes away.
    QSettings file(iniPath(), QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList{QStringLiteral("Tessaloop")});
    QCOMPARE(file.value(QStringLiteral("Tessaloop/kbps")).toString(), QStringLiteral("192 kbps"));
}

void TestQtSettingsStore::truthValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("truth");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("default 1") << "1" << true;
    QTest::newRow("default 0") << "0" << false;
    // Any number other than zero counts as true, so -1 and 0.5 do.
    QTest::newRow("negative number") << "-1" << true;
    QTest::newRow("fraction") << "0.5" << true;
}

void TestQtSettingsStore::truthValues()
{
    QFETCH(QString, text);
    QFETCH(bool, truth);
    QtSettingsStore store(iniPath());
    store.write(QStringLiteral("Option1"), text);
    QCOMPARE(SettingsStore::parseTruth(store.read(QStringLiteral("Option1"), QStringLiteral("1"))),
             truth);
    // truthText writes the words True and False rather than numbers.
    store.write(QStringLiteral("Option2"), SettingsStore::truthText(truth));
    QCOMPARE(store.read(QStringLiteral("Option2")), truth ? QStringLiteral("True") : QStringLiteral("False"));
}

void TestQtSettingsStore::nonTruthTextFails_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << "yes";
    QTest::newRow("empty") << "";
    QTest::newRow("number with unit") << "1 kbps";
}

void TestQtSettingsStore::nonTruthTextFails()
{
    QFETCH(QString, text);
    // Text that is neither a truth word nor a plain number throws StepFailure.
    QVERIFY_THROWS_EXCEPTION(StepFailure, SettingsStore::parseTruth(text));
}

void TestQtSettingsStore::unwritableFileFailsTheWrite()
{
    // A folder where the file should be: the backing store cannot write.
    QVERIFY(QDir().mkpath(iniPath()));
    QtSettingsStore store(iniPath());
    // The folder at the file's path makes the write fail, and write reports this by throwing
    // StepFailure.
    QVERIFY_THROWS_EXCEPTION(StepFailure, store.write(QStringLiteral("kbps"), QStringLiteral("8 kbps")));
}

void TestQtSettingsStore::writeAfterReadingACorruptFileSucceeds()
{
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These bytes do not form a valid INI file.
        file.write("\x01[Tessaloop\nkbps=\"8 kbps\n\xff\xfe=\x00");
    }
    QtSettingsStore store(iniPath());
    // The store reads the broken file first, before the writes.
    store.read(QStringLiteral("kbps"));
    store.write(QStringLiteral("kbps"), QStringLiteral("64 kbps"));
    store.write(QStringLiteral("Text1"), QStringLiteral("/out/"));
    // A separate store reads what the writes left; it is const, so read works on a const store.
    const QtSettingsStore reread(iniPath());
    QCOMPARE(reread.read(QStringLiteral("kbps")), QStringLiteral("64 kbps"));
    QCOMPARE(reread.read(QStringLiteral("Text1")), QStringLiteral("/out/"));
}

QTEST_GUILESS_MAIN(TestQtSettingsStore)
#include "tst_qtsettingsstore.moc"
