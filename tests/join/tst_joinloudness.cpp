#include "AudioMakers.h"
#include "AudioReadings.h"
#include "JoinFixture.h"
#include "ReferenceDecode.h"

#include <QJsonArray>
#include <QtTest>

using namespace std::chrono_literals;
using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// What MP3 keeps of pink noise at 320 kbps reads within these of what it
// was given, by FFmpeg's meter.
constexpr double loudnessTolerance = 1.0;
constexpr double replayGainTolerance = 0.5;


struct ChapterBounds {
    double start = 0;
    double end = 0;
};

QList<ChapterBounds> chaptersOf(const QString& path)
{
    QList<ChapterBounds> bounds;
    for (const QJsonValue chapter : probe(path)[u"chapters"].toArray())
        bounds.append({chapter[u"start_time"].toString().toDouble(), chapter[u"end_time"].toString().toDouble()});
    return bounds;
}

LoudnessReading loudnessOf(const QString& path, const ChapterBounds& stretch)
{
    return readLoudness({QStringLiteral("-ss"), QString::number(stretch.start), QStringLiteral("-t"),
                         QString::number(stretch.end - stretch.start), QStringLiteral("-i"),
                         QStringLiteral("file:") + path})
        .value_or(LoudnessReading{});
}

QString formatTag(const QString& path, const char* name)
{
    return probe(path)[u"format"][u"tags"][QLatin1String(name)].toString();
}

} // namespace

// Loudness across a join, read with FFmpeg's own meter: levelled, each
// chapter of Joined.mp3 is as loud as asked, at the same place as without
// it; left alone, each keeps its own loudness. Either way Joined.mp3 says
// how loud it is for players that apply ReplayGain.
class TestJoinLoudness : public QObject, private JoinFixture {
    Q_OBJECT
private slots:
    void init()
    {
        setUp();
        m_job->setEntryPause(0ms);
        m_controls.bitratePosition = 1;
        m_controls.bitrateText = QStringLiteral("320 kbps");
        const QList<double> levels{-31, -14, -23};
        for (int part = 0; part < levels.size(); ++part) {
            const QString file = QDir(inputFolder()).filePath(QStringLiteral("part %1.mp3").arg(part + 1));
            QVERIFY(makeMp3(file, pinkNoiseGraph(levels[part], part + 1), 2, 192));
            m_controls.files << file;
        }
    }
    void cleanup() { tearDown(); }
    void levelledJoinKeepsItsChapters();
    void plainJoinKeepsEachLoudness();

private:
    // What the join wrote, with its chapters.
    QList<ChapterBounds> joined(std::optional<double> level);
    void verifyReplayGain();
};

QList<ChapterBounds> TestJoinLoudness::joined(std::optional<double> level)
{
    m_dialogs = ScriptedDialogs();
    m_job->setOptions({.level = level});
    m_job->start();
    if (m_dialogs.messageTexts() != QStringList{QStringLiteral("Done.")})
        return {};
    return chaptersOf(joinedPath());
}

// ReplayGain is -18 LUFS less the loudness of the whole, its peak the true
// peak, as FFmpeg reads Joined.mp3.
void TestJoinLoudness::verifyReplayGain()
{
    const std::optional<LoudnessReading> whole = readLoudness({QStringLiteral("-i"), QStringLiteral("file:") + joinedPath()});
    QVERIFY(whole);
    const QString gain = formatTag(joinedPath(), "REPLAYGAIN_TRACK_GAIN");
    QVERIFY2(gain.endsWith(QLatin1String(" dB")), qPrintable(gain));
    QVERIFY2(qAbs(gain.chopped(3).toDouble() - (-18 - whole->integrated)) <= replayGainTolerance, qPrintable(gain));
    const double peakDb = 20 * std::log10(formatTag(joinedPath(), "REPLAYGAIN_TRACK_PEAK").toDouble());
    QVERIFY2(qAbs(peakDb - whole->truePeak) <= 1.0, qPrintable(QString::number(peakDb)));
}

void TestJoinLoudness::levelledJoinKeepsItsChapters()
{
    const QList<ChapterBounds> plain = joined(std::nullopt);
    const QList<ChapterBounds> levelled = joined(-16.0);
    QCOMPARE(levelled.size(), 3);
    for (qsizetype part = 0; part < levelled.size(); ++part) {
        QCOMPARE(levelled[part].start, plain[part].start);
        QCOMPARE(levelled[part].end, plain[part].end);
        const LoudnessReading reading = loudnessOf(joinedPath(), levelled[part]);
        QVERIFY2(qAbs(reading.integrated - -16) <= loudnessTolerance, qPrintable(QString::number(reading.integrated)));
    }
    QCOMPARE(decodeWithFfmpegProgram(joinedPath()).size() / 8, qint64(3 * 6 * 48000));
    verifyReplayGain();
}

void TestJoinLoudness::plainJoinKeepsEachLoudness()
{
    const QList<ChapterBounds> chapters = joined(std::nullopt);
    QCOMPARE(chapters.size(), 3);
    for (qsizetype part = 0; part < chapters.size(); ++part) {
        const std::optional<LoudnessReading> input
            = readLoudness({QStringLiteral("-i"), QStringLiteral("file:") + m_controls.files[part]});
        QVERIFY(input);
        const LoudnessReading reading = loudnessOf(joinedPath(), chapters[part]);
        QVERIFY2(qAbs(reading.integrated - input->integrated) <= loudnessTolerance,
                 qPrintable(QStringLiteral("%1 against %2").arg(reading.integrated).arg(input->integrated)));
    }
    verifyReplayGain();
}

QTEST_GUILESS_MAIN(TestJoinLoudness)
#include "tst_joinloudness.moc"
