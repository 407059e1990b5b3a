#include "join/FinishJoinedFile.h"

#include "join/EncodedAudio.h"
#include "join/Id3v23Tag.h"
#include "join/LameInfoFrame.h"
#include "join/Mp3Frames.h"
#include "join/NewFileWriter.h"

#include <QFile>

#include <numeric>

namespace tessaloop {

namespace {

qint64 totalSamples(const QList<JoinedInput>& inputs)
{
    return std::accumulate(inputs.begin(), inputs.end(), qint64(0),
                           [](qint64 sum, const JoinedInput& input) { return sum + input.samples; });
}

} // namespace

QString finishJoinedFile(const QString& encodedPath, const QString& finishedPath,
                         const QList<JoinedInput>& inputs, const FinishOptions& options)
{
    // Mapped rather than read: an hour of audio is 60 MB or more, and the
    // system pages it in and out as the walk and the copy go along.
    QFile encoded(encodedPath);
    if (!encoded.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read the encoded audio: %1.").arg(encoded.errorString());
    const qint64 size = encoded.size();
    const uchar* mapped = size > 0 ? encoded.map(0, size) : nullptr;
    if (size > 0 && !mapped)
        return QStringLiteral("Cannot read the encoded audio: %1.").arg(encoded.errorString());
    const QByteArrayView audio(mapped, size);

    const Mp3FrameScan scan = scanMp3Frames(audio);
    const qint64 samples = totalSamples(inputs);
    if (const QString why = whyEncodedAudioIsIncomplete(scan, samples); !why.isEmpty())
        return why;
    const QByteArray infoFrame = lameInfoFrame(audio, scan, encoderDelaysOf(scan, samples));
    const QByteArray tag = renderId3v23Tag(joinedTagContent(inputs, options.chapters));
    return writeNewFile(finishedPath, {tag, infoFrame, audio});
}

} // namespace tessaloop
