#include "finish/FinishJoinedFile.h"

#include "finish/EncodedAudio.h"
#include "finish/FilePrepend.h"
#include "finish/Id3v23Tag.h"
#include "finish/LameInfoFrame.h"
#include "finish/Mp3Frames.h"

#include <QFile>

#include <numeric>

namespace tessaloop {

namespace {

qint64 totalSamples(const QList<JoinedInput>& inputs)
{
    return std::accumulate(inputs.begin(), inputs.end(), qint64(0),
                           [](qint64 sum, const JoinedInput& input) { return sum + input.samples; });
}

// The ID3v2.3 tag and the Info frame that go in front of the encoded frames,
// in *head; or why the encoded audio cannot be the joined file.
QString headOfJoinedFile(const QString& encodedPath, const QList<JoinedInput>& inputs,
                         const JoinOptions& options, const std::optional<JoinedLoudness>& loudness,
                         QByteArray* head)
{
    // Mapped rather than read: an hour of audio is 60 MB or more, of which
    // the frame walk and the CRC read every byte once.
    // The output file makes it empty; sox has written nothing when it still is.
    QFile encoded(encodedPath);
    if (!encoded.exists() || encoded.size() == 0)
        return QStringLiteral("The joined file was not written.");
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
    const QByteArray tag = renderId3v23Tag(joinedTagContent(inputs, options.chapters, loudness));
    if (tag.size() > largestId3v2Tag)
        return QStringLiteral("The tags and chapters of the joined file would be larger than an MP3 file's tag "
                              "can hold (256 MB). Please join fewer files at a time.");
    *head = tag + lameInfoFrame(audio, scan, encoderDelaysOf(scan, samples));
    return {};
}

} // namespace

QString finishJoinedFile(const QString& encodedPath, const QList<JoinedInput>& inputs,
                         const JoinOptions& options, const std::optional<JoinedLoudness>& loudness)
{
    QByteArray head;
    if (const QString why = headOfJoinedFile(encodedPath, inputs, options, loudness, &head); !why.isEmpty())
        return why;
    return prependToFile(encodedPath, head);
}

} // namespace tessaloop

