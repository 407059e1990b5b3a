/*
 * Checks how BitrateProbe finds a bitrate in three ways: from an ffmpeg report, from a choice such
 * as "192 kbps", and by probing a real file when the choice is not written with the exact unit.
 * The report rows decide which line is read: a stream line saying "Audio:" counts, a tag line
 * printed before the streams or under a stream's Metadata never does, and a later stream line
 * wins. probeCombo builds a probe with scripted dialogs, a command runner, a recording progress
 * bar and the ffmpeg found on the path. It counts the runs by the bar's texts. A 64 kbps tone is
 * made once in a temporary folder, and the other files are made by each test that needs them.
 */
#include "tools/BitrateProbe.h"

#include "AudioMakers.h"
#include "AudioReadings.h"
#include "FakeJoinControls.h"
#include "ScriptedDialogs.h"
#include "TaggedInputs.h"
#include "tools/CommandRunner.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Lets TagFormat be used as a column of test data.
Q_DECLARE_METATYPE(tessaloop::testing::TagFormat)

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// The end of what ffmpeg 5.1 prints for "ffmpeg -i a.mp3".
const char* const reportHead =
    "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
    "[mp3 @ 0x564c4eab4840] Estimating duration from bitrate, this may be inaccurate\n"
    "Input #0, mp3, from 'a.mp3':\n"
    "  Duration: 00:00:00.55, start: 0.000000, bitrate: 127 kb/s\n";

// Puts the given stream lines between the report's head and ffmpeg's closing complaint that no
// output file was given, as a real "ffmpeg -i" run prints them.
QString report(const char* streamLines)
{
    return QLatin1String(reportHead) + QLatin1String(streamLines)
        + QLatin1String("At least one output file must be specified\n");
}

} // namespace

class TestBitrateProbe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fromReport_data();
    void fromReport();
    void fromChoice_data();
    void fromChoice();
    void comboConsultsFileWithoutExactUnit_data();
    void comboConsultsFileWithoutExactUnit();
    void probeReadsFileWhoseNameLooksLikeProtocol();
    void playlistInsideAnMp3IsNotFollowed_data();
    void playlistInsideAnMp3IsNotFollowed();
    void tagThatReadsLikeAStreamIsNotTheStream_data();
    void tagThatReadsLikeAStreamIsNotTheStream();

private:
    // When runs is given, it receives how many times ffmpeg was run.
    QString probeCombo(const QString& choice, const QString& file, int* runs = nullptr);
    QTemporaryDir m_folder;
    QString m_tone64;
};

void TestBitrateProbe::initTestCase()
{
    m_tone64 = m_folder.filePath(QStringLiteral("tone 64.mp3"));
    // A short 64 kbps tone whose name contains a space; the probing rows expect 64 back from it.
    QVERIFY(makeTone(m_tone64, {.seconds = 0.3, .kbps = 64}));
}

void TestBitrateProbe::fromReport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bitrate");
    QTest::newRow("stream line") << report("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n")
                                 << QStringLiteral("128");
    // A carriage return before the newline still ends the line, and the number is read.
    QTest::newRow("windows line ends")
        << report("  Stream #0:0: Audio: mp3, 48000 Hz, stereo, fltp, 192 kb/s\r\n")
        << QStringLiteral("192");
    // With any text after the unit, even one blank, the result is "kb/s" rather than the number.
    // The number is read only when the unit ends the line.
    QTest::newRow("word after the unit")
        << report("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s (default)\n")
        << QStringLiteral("kb/s");
    QTest::newRow("trailing blank")
        << report("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s \n")
        << QStringLiteral("kb/s");
    // With two audio streams, the later stream's number is returned.
    QTest::newRow("second audio line decides")
        << report("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"
                  "  Stream #0:1: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n")
        << QStringLiteral("64");
    // A stream id in brackets and a language in parentheses before the colon still match.
    QTest::newRow("id and language") << report("  Stream #0:0[0x1](eng): Audio: mp3, 44100 Hz, stereo, fltp, 96 kb/s\n")
                                     << QStringLiteral("96");
    // A tag value under a stream's Metadata that contains "Audio: x 9 y" is not taken for a stream
    // line.
    QTest::newRow("stream's tag after it")
        << report("  Stream #0:0: Audio: vorbis, 44100 Hz, stereo, fltp, 112 kb/s\n"
                  "    Metadata:\n"
                  "      encoder         : Lavc59.37.100 libvorbis\n"
                  "      artist          : Audio: x 9 y\n")
        << QStringLiteral("112");
    // The same holds for a file-level tag that is printed before the Duration and stream lines.
    QTest::newRow("file's tag before it")
        << QStringLiteral("Input #0, mp3, from 'a.mp3':\n"
                          "  Metadata:\n"
                          "    artist          : Audio: x 9 y\n"
                          "  Duration: 00:00:00.55, start: 0.025057, bitrate: 119 kb/s\n"
                          "  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 112 kb/s\n")
        << QStringLiteral("112");
    // Even a tag key shaped like a stream line is skipped when it is indented under Metadata.
    QTest::newRow("tag named like a stream")
        << report("  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 112 kb/s\n"
                  "    Metadata:\n"
                  "      Stream #0:0(english): Audio: x 9 y\n")
        << QStringLiteral("112");
    // The continuation line of a tag that spans several lines is skipped as well.
    QTest::newRow("tag's second line")
        << report("  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 112 kb/s\n"
                  "    Metadata:\n"
                  "      comment         : one\n"
                  "                      : Stream #0:0: Audio: x 7 y\n")
        << QStringLiteral("112");
    // A stream line after another stream's tags is read again, so its 64 wins.
    QTest::newRow("stream after the tags")
        << report("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"
                  "    Metadata:\n"
                  "      artist          : Audio: x 9 y\n"
                  "  Stream #0:1: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n")
        << QStringLiteral("64");
    // A lowercase "audio:" does not match, so the result is empty.
    QTest::newRow("case matters") << report("  Stream #0:0: audio: mp3, 44100 Hz, 128 kb/s\n") << QString();
    QTest::newRow("no audio line") << QStringLiteral("a.txt: Invalid data found when processing input\n")
                                   << QString();
}

void TestBitrateProbe::fromReport()
{
    QFETCH(QString, text);
    QTEST(BitrateProbe::bitrateFromReport(text), "bitrate");
}

void TestBitrateProbe::fromChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("bitrate");
    // The number in front of the unit is kept, whatever the case of the unit, and leading blanks
    // are dropped.
    QTest::newRow("192") << QStringLiteral("192 kbps") << QStringLiteral("192");
    QTest::newRow("8") << QStringLiteral("8 kbps") << QStringLiteral("8");
    QTest::newRow("any case removed") << QStringLiteral(" 320 KBPS kbps") << QStringLiteral("320");
    // A choice with no number gives "0", not an empty string.
    QTest::newRow("no number") << QStringLiteral("kbps") << QStringLiteral("0");
    // Digits are read up to the first character that is not a digit, so "96k" gives 96.
    QTest::newRow("number then text") << QStringLiteral("96k kbps") << QStringLiteral("96");
}

void TestBitrateProbe::fromChoice()
{
    QFETCH(QString, choice);
    QTEST(BitrateProbe::bitrateFromChoice(choice), "bitrate");
}

QString TestBitrateProbe::probeCombo(const QString& choice, const QString& file, int* runs)
{
    ScriptedDialogs dialogs;
    CommandRunner runner;
    RecordingProgress bar;
    BitrateProbe probe(dialogs, runner, QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), bar, 1);
    const QString result = probe.bitrateForChoice(choice, file);
    if (runs)
        *runs = int(bar.texts.size()); // every run puts the bar's text back once
    return result;
}

void TestBitrateProbe::comboConsultsFileWithoutExactUnit_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("bitrate");
    QTest::addColumn<int>("runs");
    // A choice with the exact "kbps" unit gives its own number and runs ffmpeg not at all.
    QTest::newRow("exact unit: no probe") << QStringLiteral("320 kbps") << QStringLiteral("tone 64.mp3")
                                          << QStringLiteral("320") << 0;
    // Any other form of the choice probes the file: 64 comes from the tone, after one run.
    QTest::newRow("capital unit, file") << QStringLiteral("320 KBPS") << QStringLiteral("tone 64.mp3")
                                        << QStringLiteral("64") << 1;
    // A missing file, the folder itself and a hidden file each fall back to 128 without a run.
    QTest::newRow("capital unit, no file") << QStringLiteral("320 KBPS") << QStringLiteral("none.mp3")
                                           << QStringLiteral("128") << 0;
    QTest::newRow("capital unit, folder") << QStringLiteral("320 KBPS") << QString()
                                          << QStringLiteral("128") << 0;
    QTest::newRow("capital unit, hidden file") << QStringLiteral("320 KBPS") << QStringLiteral(".hidden.mp3")
                                               << QStringLiteral("128") << 0;
}

void TestBitrateProbe::comboConsultsFileWithoutExactUnit()
{
    QFETCH(QString, choice);
    QFETCH(QString, file);
    // The hidden copy is made for every row so that the hidden-file row has a real file to pass
    // over.
    QFile::copy(m_tone64, m_folder.filePath(QStringLiteral(".hidden.mp3")));
    int runs = -1;
    QTEST(probeCombo(choice, m_folder.filePath(file), &runs), "bitrate");
    QTEST(runs, "runs");
}

void TestBitrateProbe::probeReadsFileWhoseNameLooksLikeProtocol()
{
    // The test runs inside the folder so the name stays relative, starting with '-' and containing
    // "pipe:". The probe still reads that file and gets 64, so ffmpeg takes the name neither as an
    // option nor as its pipe protocol.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    QFile::copy(m_tone64, QStringLiteral("-pipe:0.mp3"));
    QCOMPARE(probeCombo(QStringLiteral("Same bit rate"), QStringLiteral("-pipe:0.mp3")),
             QStringLiteral("64"));
    QDir::setCurrent(saved);
}

void TestBitrateProbe::playlistInsideAnMp3IsNotFollowed_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each content names the tone file, so following it would report 64.
    QTest::newRow("HLS playlist") << hlsPlaylistOf(QStringLiteral("tone 64.mp3"));
    QTest::newRow("ffconcat script") << ffconcatScriptOf(QStringLiteral("tone 64.mp3"));
}

// The file named inside is not read: its bitrate is not reported.
void TestBitrateProbe::playlistInsideAnMp3IsNotFollowed()
{
    QFETCH(QByteArray, content);
    const QString list = m_folder.filePath(QStringLiteral("list.mp3"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size());
    file.close();
    // An empty result shows the probe neither followed the list nor found a bitrate.
    QCOMPARE(probeCombo(QStringLiteral("Same bit rate"), list), QString());
}

void TestBitrateProbe::tagThatReadsLikeAStreamIsNotTheStream_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TagFormat>("format");
    QTest::addColumn<QString>("bitrate");
    // ffmpeg prints a Vorbis comment after the stream's line, an ID3v2 tag before it.
    QTest::newRow("Vorbis comment") << QStringLiteral("tagged.ogg") << TagFormat::Vorbis << QStringLiteral("112");
    QTest::newRow("ID3v2") << QStringLiteral("tagged.mp3") << TagFormat::Id3v24 << QStringLiteral("128");
}

void TestBitrateProbe::tagThatReadsLikeAStreamIsNotTheStream()
{
    QFETCH(QString, name);
    QFETCH(TagFormat, format);
    const QString file = m_folder.filePath(name);
    // A 0.3-second stereo sine is tagged with an artist that reads like a stream line. The row's
    // bitrate is the one its own stream line gives.
    QVERIFY(makeTaggedFile(file, QStringLiteral("sine=duration=0.3,aformat=channel_layouts=stereo"), format,
                           {.fields = {{QStringLiteral("ARTIST"), QStringLiteral("Audio: x 9 y")}}}));
    QTEST(probeCombo(QStringLiteral("Same bit rate"), file), "bitrate");
}

QTEST_GUILESS_MAIN(TestBitrateProbe)
#include "tst_bitrateprobe.moc"
