#include "AudioFixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace tessaloop::testing {

namespace {

QString run(const QString& program, const QStringList& arguments, bool errorOutput = false)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(errorOutput ? process.readAllStandardError()
                                         : process.readAllStandardOutput());
}

} // namespace

bool makeTone(const QString& path, const ToneShape& shape)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(shape.sampleRate),
               QStringLiteral("-c"), QString::number(shape.channels), QStringLiteral("-C"),
               QString::number(shape.kbps), QStringLiteral("--no-glob"), path,
               QStringLiteral("synth"), QString::number(shape.seconds), QStringLiteral("sine"),
               QString::number(shape.frequency)});
    return sox.waitForFinished(60000) && sox.exitStatus() == QProcess::NormalExit
        && sox.exitCode() == 0;
}

AudioInfo readAudioInfo(const QString& path)
{
    AudioInfo info;
    info.seconds = run(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-D"), path})
                       .trimmed().toDouble();
    info.sampleRate = run(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-r"), path})
                          .trimmed().toInt();
    info.channels = run(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-c"), path})
                        .trimmed().toInt();
    const QString report = run(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"),
                                                          QStringLiteral("-i"), path}, true);
    static const QRegularExpression streamRate(QStringLiteral("Audio:.* (\\d+) kb/s"));
    const auto match = streamRate.match(report);
    if (match.hasMatch())
        info.kbps = match.captured(1).toInt();
    return info;
}

int roughFrequency(const QString& path, double startSeconds, double lengthSeconds)
{
    const QString report = run(QStringLiteral("sox"),
                               {QStringLiteral("--no-glob"), path, QStringLiteral("-n"),
                                QStringLiteral("remix"), QStringLiteral("1"), QStringLiteral("trim"),
                                QString::number(startSeconds), QString::number(lengthSeconds),
                                QStringLiteral("stat")},
                               true);
    static const QRegularExpression frequency(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)"));
    return frequency.match(report).captured(1).toInt();
}

QString testBinaryDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace tessaloop::testing
