/*
 * Tests scrambleText and unscrambleText: each UTF-8 byte of the text is added to the key character
 * at the same position, the key repeating, and a sum past 255 has 255 taken off, so each result
 * lies in 1 to 255. Table rows give exact results and check both directions; further rows check
 * the round trip and that range.
 */
#include "filelist/Scramble.h"

#include <QtTest>

using namespace tessaloop;

class TestScramble : public QObject {
    Q_OBJECT
private slots:
    void scramblesByteByByte_data();
    void scramblesByteByByte();
    void roundTrips_data();
    void roundTrips();
};

namespace {

// Builds a string from character codes, so expected results can be written as sums.
QString latin1(std::initializer_list<int> codes)
{
    QString text;
    for (int code : codes)
        text.append(QChar(code));
    return text;
}

const QString kKey = QStringLiteral("tarsevol");

} // namespace

void TestScramble::scramblesByteByByte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty") << QString() << kKey << QString();
    QTest::newRow("abc") << QStringLiteral("abc") << kKey << latin1({97 + 116, 98 + 97, 99 + 114});
    // 98 + 158 = 256 becomes 1, and 97 + 255 = 352 becomes 97: 255 is taken off, not 256, so no
    // result is zero.
    QTest::newRow("past 255 wraps to 1..255")
        << QStringLiteral("abc") << latin1({255, 158, 200}) << latin1({97 + 255 - 255, 98 + 158 - 255, 99 + 200 - 255});
    // The key has 8 characters, so the ninth input character uses the first key character again.
    QTest::newRow("character 9 uses key character 1")
        << QStringLiteral("aaaaaaaab") << kKey
        << latin1({97 + 116, 97 + 97, 97 + 114, 97 + 115, 97 + 101, 97 + 118, 97 + 111, 97 + 108, 98 + 116});
    // ü is the two UTF-8 bytes 0xC3 and 0xBC; 0xC3 + 116 = 311 becomes 56.
    QTest::newRow("non-ASCII goes as UTF-8 bytes")
        << QStringLiteral("ü") << kKey << latin1({0xC3 + 116 - 255, 0xBC + 97 - 255});
}

void TestScramble::scramblesByteByByte()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, scrambled);
    QCOMPARE(scrambleText(text, key), scrambled);
    QCOMPARE(unscrambleText(scrambled, key), text);
}

void TestScramble::roundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("paths") << QStringLiteral("/opt/t/Samples/one.mp3|/opt/t/Samples/two.mp3");
    QTest::newRow("letters of many scripts") << QStringLiteral("/home/zoë/Müsik/Ωμέγα/日本語 ♫.mp3");
    // Every code from 1 to 255 as Latin-1 text.
    QTest::newRow("every byte value") << QString::fromLatin1([] {
        QByteArray all;
        for (int c = 1; c < 256; ++c)
            all.append(char(c));
        return all;
    }());
    QTest::newRow("longer than 32767") << QString(40000, QLatin1Char('x'));
}

void TestScramble::roundTrips()
{
    QFETCH(QString, text);
    const QString scrambled = scrambleText(text, kKey);
    QCOMPARE(unscrambleText(scrambled, kKey), text);
    // Every scrambled character must lie in 1 to 255.
    for (QChar c : scrambled)
        QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
}

QTEST_GUILESS_MAIN(TestScramble)
#include "tst_scramble.moc"
