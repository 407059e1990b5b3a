/*
 * Tests NameOrder::sort on string lists under several default locales, and on a QFileInfoList.
 * Each row sets the default locale, sorts, and restores the previous locale through a scope guard,
 * so that later rows and tests are unaffected.
 */
#include "folders/NameOrder.h"

#include <QFileInfo>
#include <QtTest>

using namespace tessaloop;

class TestNameOrder : public QObject {
    Q_OBJECT
private slots:
    void sortsAsAFileManagerShows_data();
    void sortsAsAFileManagerShows();
    void fileEntriesSortByTheirNames();
};

void TestNameOrder::sortsAsAFileManagerShows_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    const QStringList tracks{QStringLiteral("Track 10.mp3"), QStringLiteral("track 2.mp3"),
                             QStringLiteral("Track 1.mp3")};
    const QStringList tracksSorted{QStringLiteral("Track 1.mp3"), QStringLiteral("track 2.mp3"),
                                   QStringLiteral("Track 10.mp3")};
    // Track 1, track 2, Track 10: digit runs compare by value, so 2 comes before 10, and case is
    // ignored.
    QTest::newRow("numbers by value, any case") << "en_GB" << tracks << tracksSorted;
    // The "C" locale compares character codes; names still sort by value.
    QTest::newRow("no locale") << "C" << tracks << tracksSorted;
    // Ä sorts next to A, before Bahn, rather than after Zug as its code point would place it.
    QTest::newRow("letters beyond ASCII among their own")
        << "de_DE" << QStringList{QStringLiteral("Zug.mp3"), QStringLiteral("Äpfel.mp3"), QStringLiteral("Bahn.mp3")}
        << QStringList{QStringLiteral("Äpfel.mp3"), QStringLiteral("Bahn.mp3"), QStringLiteral("Zug.mp3")};
    // Names equal but for case still come out in a fixed order, with upper case first here.
    QTest::newRow("equal but for case: a fixed order")
        << "en_GB" << QStringList{QStringLiteral("a.mp3"), QStringLiteral("A.mp3"), QStringLiteral("a.mp3")}
        << QStringList{QStringLiteral("A.mp3"), QStringLiteral("a.mp3"), QStringLiteral("a.mp3")};
    // 09 is read as nine, so it lands between 1 and 10.
    QTest::newRow("leading zeros") << "en_GB" << QStringList{QStringLiteral("10"), QStringLiteral("09"), QStringLiteral("1")}
                                   << QStringList{QStringLiteral("1"), QStringLiteral("09"), QStringLiteral("10")};
}

void TestNameOrder::sortsAsAFileManagerShows()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(saved); });
    NameOrder().sort(names);
    QTEST(names, "sorted");
}

void TestNameOrder::fileEntriesSortByTheirNames()
{
    QFileInfoList entries{QFileInfo(QStringLiteral("/b/Track 10.mp3")), QFileInfo(QStringLiteral("/a/Track 9.mp3"))};
    NameOrder().sort(entries);
    // Track 9 coming before Track 10 shows that QFileInfo entries sort by file name with the same
    // numeric comparison.
    QCOMPARE(entries.first().fileName(), QStringLiteral("Track 9.mp3"));
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
