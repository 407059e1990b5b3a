/*
 * Pins down the command lines that ToolArguments builds and which names count as playlists. It
 * checks how a user's path becomes an argument that sox or ffmpeg reads only as a local file. It
 * also checks the options of the bitrate probe and their order, and the exact sox encoder command.
 * The checks compare exact strings and positions, so moving an option within a list breaks them.
 */
#include "join/ToolArguments.h"

#include <QtTest>

using namespace tessaloop;

class TestToolArguments : public QObject {
    Q_OBJECT
private slots:
    void fileArguments_data();
    void fileArguments();
    void probeReadsOneLocalAudioFile();
    void encoderReadsThePipeIntoTheOutput();
    void playlistNames_data();
    void playlistNames();
};

void TestToolArguments::fileArguments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("forSox");
    QTest::addColumn<QString>("forFfmpeg");
    QTest::newRow("absolute") << QStringLiteral("/music/-a.mp3") << QStringLiteral("/music/-a.mp3")
                              << QStringLiteral("/music/-a.mp3");
    // A relative path gets './' for sox and the 'file:' protocol for ffmpeg, so neither argument
    // starts with '-'; absolute paths pass unchanged.
    QTest::newRow("leading dash") << QStringLiteral("-V9.mp3") << QStringLiteral("./-V9.mp3")
                                  << QStringLiteral("file:-V9.mp3");
    QTest::newRow("standard input") << QStringLiteral("-") << QStringLiteral("./-")
                                    << QStringLiteral("file:-");
    // A pipe sign or a protocol in the name gets the same prefixes, so it stays part of a plain
    // file name.
    QTest::newRow("pipe") << QStringLiteral("|touch x") << QStringLiteral("./|touch x")
                          << QStringLiteral("file:|touch x");
    QTest::newRow("protocol") << QStringLiteral("http://host/a.mp3")
                              << QStringLiteral("./http://host/a.mp3")
                              << QStringLiteral("file:http://host/a.mp3");
    // An empty path gets no prefix at all.
    QTest::newRow("empty stays empty") << QString() << QString() << QString();
}

void TestToolArguments::fileArguments()
{
    QFETCH(QString, path);
    QTEST(soxFileArgument(path), "forSox");
    QTEST(ffmpegFileArgument(path), "forFfmpeg");
}

// The bitrate probe reads one local file, as an audio container.
void TestToolArguments::probeReadsOneLocalAudioFile()
{
    const QStringList arguments = probeArguments(QStringLiteral("-a*.mp3"));
    // True when option is present and the very next argument equals value; the bounds check keeps
    // a trailing option from reading past the list.
    const auto follows = [&](const char* option, const QString& value) {
        const qsizetype at = arguments.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < arguments.size() && arguments.at(at + 1) == value;
    };
    QVERIFY(arguments.contains(QStringLiteral("-nostdin")));
    QVERIFY(follows("-protocol_whitelist", QStringLiteral("file")));
    // ffmpeg applies input options to the input that follows them, so both whitelists must come
    // before '-i'.
    QVERIFY(arguments.indexOf(QStringLiteral("-protocol_whitelist")) < arguments.indexOf(QStringLiteral("-i")));
    QVERIFY(arguments.indexOf(QStringLiteral("-format_whitelist")) < arguments.indexOf(QStringLiteral("-i")));
    const QStringList formats = arguments.at(arguments.indexOf(QStringLiteral("-format_whitelist")) + 1)
                                    .split(QLatin1Char(','));
    QVERIFY(formats.contains(QStringLiteral("mp3")));
    // Demuxers that open further files or addresses named inside a file must be left out.
    for (const char* list : {"hls", "concat", "image2", "dash", "ffmetadata"})
        QVERIFY2(!formats.contains(QLatin1String(list)), list);
    QVERIFY(follows("-i", QStringLiteral("file:-a*.mp3")));
    // One input only, and it is the last argument.
    QCOMPARE(arguments.count(QStringLiteral("-i")), 1);
    QCOMPARE(arguments.last(), QStringLiteral("file:-a*.mp3"));
}

void TestToolArguments::encoderReadsThePipeIntoTheOutput()
{
    // The input is raw signed 32-bit little-endian stereo at 48000 Hz, read from standard input
    // ('-'). It is written at the same rate and channel count, with '-C' carrying the bitrate.
    // '--no-glob' keeps sox from expanding wildcards, and the output path gets './' because it
    // starts with '-'.
    QCOMPARE(encodeArguments(QStringLiteral("192"), QStringLiteral("-out/Joined-1.partial.mp3")),
             (QStringList{QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                          QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("32"),
                          QStringLiteral("-L"), QStringLiteral("-r"), QStringLiteral("48000"),
                          QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-"),
                          QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("48000"),
                          QStringLiteral("-C"), QStringLiteral("192"),
                          QStringLiteral("--no-glob"), QStringLiteral("./-out/Joined-1.partial.mp3")}));
}

// Playlists by name: lists of other files or addresses, never opened.
void TestToolArguments::playlistNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("playlist");
    QTest::newRow(".m3u") << QStringLiteral("/m/list.m3u") << true;
    QTest::newRow(".M3U") << QStringLiteral("/m/list.M3U") << true;
    QTest::newRow(".pls") << QStringLiteral("/m/list.pls") << true;
    QTest::newRow(".PlS") << QStringLiteral("/m/list.PlS") << true;
    QTest::newRow("name only") << QStringLiteral(".m3u") << true;
    // An extension followed by a query still counts, as does one at the very end after a query on
    // a '.mp3' name.
    QTest::newRow("before a query") << QStringLiteral("/m/list.m3u?x") << true;
    QTest::newRow("before two queries") << QStringLiteral("/m/list.pls?a?b") << true;
    QTest::newRow(".m3u8") << QStringLiteral("/m/list.m3u8") << true;
    QTest::newRow(".M3U8") << QStringLiteral("/m/LIST.M3U8") << true;
    QTest::newRow("m3u without dot") << QStringLiteral("/m/listm3u") << false;
    // An extension on a folder name does not make the file a playlist.
    QTest::newRow(".m3u in a folder name") << QStringLiteral("/m/list.m3u/a.mp3") << false;
    QTest::newRow(".mp3") << QStringLiteral("/m/a.mp3") << false;
    QTest::newRow("query after .mp3") << QStringLiteral("/m/a.mp3?.m3u") << true;
    // U+017F maps to 'S' under Unicode uppercasing, yet the case-insensitive match must not take
    // it for 's'.
    QTest::newRow("long s is no s") << QStringLiteral("/m/list.pl\u017f") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestToolArguments::playlistNames()
{
    QFETCH(QString, path);
    QTEST(isPlaylistName(path), "playlist");
}

QTEST_GUILESS_MAIN(TestToolArguments)
#include "tst_toolarguments.moc"
