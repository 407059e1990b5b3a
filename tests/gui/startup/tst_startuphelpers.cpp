/*
 * Checks two start-up helpers. shortTitle keeps a name of up to 40 characters, otherwise cuts at
 * the last blank until what is left fits, and keeps a name with no blank whole; drawOneToHundred
 * must only ever draw between 1 and 100.
 */
#include "gui/startup/StartupHelpers.h"

#include <QtTest>

using namespace tessaloop;

class TestStartupHelpers : public QObject {
    Q_OBJECT
private slots:
    void shortTitle_data();
    void shortTitle();
    void drawStaysWithinOneToHundred();
};

void TestStartupHelpers::shortTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("product name") << "Tessaloop" << "Tessaloop";
    QTest::newRow("exactly 40") << QString(40, QLatin1Char('x')) << QString(40, QLatin1Char('x'));
    QTest::newRow("cut before last blank")
        << "Tessaloop joins many MP3 files into one single file" << "Tessaloop joins many MP3 files into one";
    // The first cut leaves "Tessaloop " and 45 letters, 55 characters in all, so a second cut
    // leaves "Tessaloop".
    QTest::newRow("cut repeatedly") << "Tessaloop " + QString(45, QLatin1Char('y')) + " z" << "Tessaloop";
    QTest::newRow("no blank to cut at") << QString(45, QLatin1Char('x')) << QString(45, QLatin1Char('x'));
}

void TestStartupHelpers::shortTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(tessaloop::shortTitle(name), title);
}

void TestStartupHelpers::drawStaysWithinOneToHundred()
{
    QSet<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int drawn = drawOneToHundred();
        QVERIFY(drawn >= 1 && drawn <= 100);
        seen.insert(drawn);
    }
    QVERIFY(seen.contains(1) && seen.contains(7) && seen.contains(100));
}

QTEST_GUILESS_MAIN(TestStartupHelpers)
#include "tst_startuphelpers.moc"
