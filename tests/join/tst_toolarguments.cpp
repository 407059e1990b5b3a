#include "join/ToolArguments.h"

#include <QtTest>

using namespace tessaloop;

class TestToolArguments : public QObject {
    Q_OBJECT
private slots:
    void fileArguments_data();
    void fileArguments();
    void joinArgumentsKeepOrderAndFormat();
};

void TestToolArguments::fileArguments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("forSox");
    QTest::addColumn<QString>("forFfmpeg");
    QTest::newRow("absolute") << QStringLiteral("/music/-a.mp3") << QStringLiteral("/music/-a.mp3")
                              << QStringLiteral("/music/-a.mp3");
    QTest::newRow("leading dash") << QStringLiteral("-V9.mp3") << QStringLiteral("./-V9.mp3")
                                  << QStringLiteral("file:-V9.mp3");
    QTest::newRow("standard input") << QStringLiteral("-") << QStringLiteral("./-")
                                    << QStringLiteral("file:-");
    QTest::newRow("pipe") << QStringLiteral("|touch x") << QStringLiteral("./|touch x")
                          << QStringLiteral("file:|touch x");
    QTest::newRow("protocol") << QStringLiteral("http://host/a.mp3")
                              << QStringLiteral("./http://host/a.mp3")
                              << QStringLiteral("file:http://host/a.mp3");
    QTest::newRow("empty stays empty") << QString() << QString() << QString();
}

void TestToolArguments::fileArguments()
{
    QFETCH(QString, path);
    QTEST(soxFileArgument(path), "forSox");
    QTEST(ffmpegFileArgument(path), "forFfmpeg");
}

void TestToolArguments::joinArgumentsKeepOrderAndFormat()
{
    const QStringList arguments = joinArguments(
        {QStringLiteral("/m/b*.mp3"), QStringLiteral("-a.mp3")}, QStringLiteral("192"),
        QStringLiteral("/out/Joined-1.partial.mp3"));
    QCOMPARE(arguments,
             (QStringList{QStringLiteral("--combine"), QStringLiteral("sequence"),
                          QStringLiteral("--no-glob"), QStringLiteral("/m/b*.mp3"),
                          QStringLiteral("--no-glob"), QStringLiteral("./-a.mp3"),
                          QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-r"),
                          QStringLiteral("48000"), QStringLiteral("-C"), QStringLiteral("192"),
                          QStringLiteral("--no-glob"), QStringLiteral("/out/Joined-1.partial.mp3")}));
}

QTEST_GUILESS_MAIN(TestToolArguments)
#include "tst_toolarguments.moc"
