/*
 * Checks the argument lists built for sox and ffmpeg and the playlist-name test, mostly as pure
 * functions on strings. Paths that could be read as options, standard input, pipes or protocols
 * get a prefix that suits each tool. The probe is limited to one local file in an allowed format.
 * Encoder arguments read raw PCM from standard input and raise any rate below 32 kbps. One test
 * encodes a real tone through sox and decodes it, to show that the raised rate keeps the treble.
 */
#include "AudioMakers.h"
#include "ReferenceDecode.h"

#include "join/PlaylistName.h"
#include "tools/ToolArguments.h"
#include "tools/encode/SoxEncoding.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace tessaloop;

class TestToolArguments : public QObject {
    Q_OBJECT
private slots:
    void fileArguments_data();
    void fileArguments();
    void probeReadsOneLocalAudioFile();
    void encoderReadsThePipeIntoTheOutput();
    void encoderRateForTheChosenRate_data();
    void encoderRateForTheChosenRate();
    void lowRateKeepsTheTrebleItsBytesCarry_data();
    void lowRateKeepsTheTrebleItsBytesCarry();
    void playlistNames_data();
    void playlistNames();
};

void TestToolArguments::fileArguments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("forSox");
    QTest::addColumn<QString>("forFfmpeg");
    // A path that starts with / is passed as it is, even when a name inside it starts with a dash.
    QTest::newRow("absolute") << QStringLiteral("/music/-a.mp3") << QStringLiteral("/music/-a.mp3")
                              << QStringLiteral("/music/-a.mp3");
    // A relative path is guarded for both tools: ./ keeps sox from taking it as an option, and
    // file: makes ffmpeg treat it as a local file.
    QTest::newRow("leading dash") << QStringLiteral("-V9.mp3") << QStringLiteral("./-V9.mp3")
                                  << QStringLiteral("file:-V9.mp3");
    // A bare - would mean standard input to either tool.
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

// The bitrate probe reads one local file, as an audio container.
void TestToolArguments::probeReadsOneLocalAudioFile()
{
    const QStringList arguments = probeArguments(QStringLiteral("-a*.mp3"));
    // True only when the option is present and the very next item equals value; indexOf finds the
    // first occurrence.
    const auto follows = [&](const char* option, const QString& value) {
        const qsizetype at = arguments.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < arguments.size() && arguments.at(at + 1) == value;
    };
    QVERIFY(arguments.contains(QStringLiteral("-nostdin")));
    QVERIFY(follows("-protocol_whitelist", QStringLiteral("file")));
    // ffmpeg applies input options only when they come before -i.
    QVERIFY(arguments.indexOf(QStringLiteral("-protocol_whitelist")) < arguments.indexOf(QStringLiteral("-i")));
    QVERIFY(arguments.indexOf(QStringLiteral("-format_whitelist")) < arguments.indexOf(QStringLiteral("-i")));
    const QStringList formats = arguments.at(arguments.indexOf(QStringLiteral("-format_whitelist")) + 1)
                                    .split(QLatin1Char(','));
    QVERIFY(formats.contains(QStringLiteral("mp3")));
    // Each of these demuxers must be absent from the allowed list.
    for (const char* list : {"hls", "concat", "image2", "dash", "ffmetadata"})
        QVERIFY2(!formats.contains(QLatin1String(list)), list);
    QVERIFY(follows("-i", QStringLiteral("file:-a*.mp3")));
    // There is exactly one input, and its path closes the list.
    QCOMPARE(arguments.count(QStringLiteral("-i")), 1);
    QCOMPARE(arguments.last(), QStringLiteral("file:-a*.mp3"));
}

void TestToolArguments::encoderReadsThePipeIntoTheOutput()
{
    // Input side: raw signed 32-bit little-endian stereo at 48000 Hz, read from standard input
    // (-). Output side: -C sets the MP3 bitrate, --no-glob stops sox from expanding wildcards, and
    // the output path, which starts with a dash, gets ./.
    QCOMPARE(encoderArguments(QStringLiteral("192"), QStringLiteral("-out/Joined-1.partial.mp3")),
             (QStringList{QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                          QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("32"),
                          QStringLiteral("-L"), QStringLiteral("-r"), QStringLiteral("48000"),
                          QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-"),
                          QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("48000"),
                          QStringLiteral("-C"), QStringLiteral("192"),
                          QStringLiteral("--no-glob"), QStringLiteral("./-out/Joined-1.partial.mp3")}));
}

// An MP3 at 48000 Hz has no bitrate below 32 kbps: a lower choice, from the
// list or from a file's own bitrate, is encoded at 32 kbps. A rate that
// 48000 Hz has, or that LAME rounds to one it has, is passed on.
void TestToolArguments::encoderRateForTheChosenRate_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("encoder");
    QTest::newRow("8 kbps") << QStringLiteral("8") << QStringLiteral("32");
    QTest::newRow("16 kbps") << QStringLiteral("16") << QStringLiteral("32");
    QTest::newRow("24 kbps") << QStringLiteral("24") << QStringLiteral("32");
    QTest::newRow("a file's 31 kbps") << QStringLiteral("31") << QStringLiteral("32");
    QTest::newRow("32 kbps") << QStringLiteral("32") << QStringLiteral("32");
    // Above the floor a rate is kept as given; 40 is the next MPEG Layer III rate after 32.
    QTest::newRow("40 kbps") << QStringLiteral("40") << QStringLiteral("40");
    QTest::newRow("144 kbps") << QStringLiteral("144") << QStringLiteral("144");
    QTest::newRow("320 kbps") << QStringLiteral("320") << QStringLiteral("320");
}

void TestToolArguments::encoderRateForTheChosenRate()
{
    QFETCH(QString, chosen);
    const QStringList arguments = encoderArguments(chosen, QStringLiteral("/out/Joined.mp3"));
    // The bitrate is whatever follows -C; the guard keeps at() from running past the end of the
    // list.
    const qsizetype at = arguments.indexOf(QStringLiteral("-C"));
    QVERIFY(at >= 0 && at + 1 < arguments.size());
    QTEST(arguments.at(at + 1), "encoder");
}

// Given 8 kbps at 48000 Hz, LAME writes 32 kbps frames but cuts everything
// above about 2 kHz: a file that costs 32 kbps and sounds like 8. A 5 kHz
// tone, which 32 kbps carries, must come back at its level from every low
// choice, as from 32 kbps itself.
void TestToolArguments::lowRateKeepsTheTrebleItsBytesCarry_data()
{
    QTest::addColumn<int>("kbps");
    for (const int kbps : {8, 16, 24, 32})
        QTest::addRow("%d kbps", kbps) << kbps;
}

void TestToolArguments::lowRateKeepsTheTrebleItsBytesCarry()
{
    QFETCH(int, kbps);
    // RMS of the left channel only. max(1, frames) stops an empty decode from dividing by zero;
    // its RMS of 0 then fails the check as minus infinity dB.
    const auto rms = [](const testing::Pcm& pcm) {
        double sum = 0;
        for (qint64 frame = 0; frame < pcm.frames(); ++frame)
            sum += double(pcm.left(frame)) * double(pcm.left(frame));
        return std::sqrt(sum / double(std::max<qint64>(1, pcm.frames())));
    };
    // The graph string describes one second of a 5 kHz sine at 48000 Hz.
    const testing::Pcm tone = testing::pcmOfGraph(QStringLiteral("sine=frequency=5000:sample_rate=48000:duration=1"));
    QTemporaryDir folder;
    const QString encoded = folder.filePath(QStringLiteral("encoded.mp3"));
    QVERIFY(testing::encodeWithSox(tone, kbps, encoded));
    // Level change in dB from the ratio of RMS values: a ratio of 0.5 gives about −6 dB and fails,
    // while 0.8 gives about −1.9 dB and passes. The −3 dB limit is a ratio near 0.71.
    const double decibels = 20 * std::log10(rms(testing::decodeToPcm(encoded)) / rms(tone));
    QVERIFY2(decibels > -3, qPrintable(QStringLiteral("%1 dB").arg(decibels)));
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
    // A name still counts when a query follows it, even a query that holds another '?'.
    QTest::newRow("before a query") << QStringLiteral("/m/list.m3u?x") << true;
    QTest::newRow("before two queries") << QStringLiteral("/m/list.pls?a?b") << true;
    QTest::newRow(".m3u8") << QStringLiteral("/m/list.m3u8") << true;
    QTest::newRow(".M3U8") << QStringLiteral("/m/LIST.M3U8") << true;
    QTest::newRow("m3u without dot") << QStringLiteral("/m/listm3u") << false;
    // Only the final name counts, not a folder on the way to it.
    QTest::newRow(".m3u in a folder name") << QStringLiteral("/m/list.m3u/a.mp3") << false;
    QTest::newRow(".mp3") << QStringLiteral("/m/a.mp3") << false;
    // A playlist name after the '?' counts too, even behind an .mp3 name.
    QTest::newRow("query after .mp3") << QStringLiteral("/m/a.mp3?.m3u") << true;
    // U+017F uppercases to S under Unicode case rules, yet it must not match .pls in a case-blind
    // compare.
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
