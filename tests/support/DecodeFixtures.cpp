/*
 * Builds test audio and hand-made ID3v2.3 tags. makeAudio and makeFreeFormatMp3 run the real
 * ffmpeg and lame through QProcess and report success only on a clean exit. The tag builders
 * assemble bytes directly: id3v23Tag puts the ten-byte tag header with a seven-bit size from
 * id3v2Size in front of the frames, and each frame carries a ten-byte header whose size comes from
 * bigEndian.
 */
#include "DecodeFixtures.h"

#include "AudioFixtures.h"

#include <QProcess>

namespace tessaloop::testing {

namespace {

// True only when the program finishes within two minutes, exits normally and returns 0; a failed
// start or a time-out gives false.
bool succeeds(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Four bytes, most significant first, as ID3v2.3 frame sizes are written: 0x00000123 gives 00 00
// 01 23.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char(value >> shift & 0xFF));
    return bytes;
}

// Frame layout: four-byte id, big-endian data size, two zero flag bytes, then the data.
QByteArray id3v23Frame(const QByteArray& id, const QByteArray& data)
{
    return id + bigEndian(quint32(data.size())) + QByteArray(2, '\0') + data;
}

// What a chapter frame holds before the frames within it: its element id,
// then a chapter's start and end (times, offsets), or a table of contents'
// flags (top level, ordered) and its count of child elements (none).
QByteArray chapterFields(const QByteArray& chapterFrameId)
{
    // A CHAP element id is "c" with its NUL, followed by 16 zero bytes for the start and end times
    // and offsets, four bytes each.
    if (chapterFrameId == "CHAP")
        return QByteArray("c\0", 2) + QByteArray(16, '\0');
    return QByteArray("t\0\x03\x00", 4);
}

} // namespace

// The "file:" prefix makes ffmpeg take the path literally, and -y lets it overwrite an existing
// file.
bool makeAudio(const QString& path, const QString& lavfiGraph, const QStringList& outputOptions)
{
    return succeeds(QStringLiteral("ffmpeg"),
                    QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                QStringLiteral("-i"), lavfiGraph}
                        + outputOptions + QStringList{QStringLiteral("file:") + path});
}

// Standard input is closed at once so ffmpeg reads nothing from it; whatever output it produced is
// returned, even after a time-out or a failure.
QByteArray decodeWithFfmpegProgram(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), ffmpegDecodeArguments(path));
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(120000);
    return ffmpeg.readAllStandardOutput();
}

bool makeFreeFormatMp3(const QString& path, const FreeFormatShape& shape, int frequency, const QString& title)
{
    // The WAV name is the MP3 path plus ".wav", so "out.mp3" leaves "out.mp3.wav" beside it.
    const QString wav = path + QStringLiteral(".wav");
    const QString tone = QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                             .arg(frequency)
                             .arg(shape.sampleRate)
                             .arg(shape.seconds);
    if (!makeAudio(wav, tone, {QStringLiteral("-ac"), QString::number(shape.channels)}))
        return false;
    QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--freeformat"), QStringLiteral("-b"),
                          QString::number(shape.kbps)};
    if (!title.isEmpty())
        arguments += {QStringLiteral("--id3v2-only"), QStringLiteral("--tt"), title};
    return succeeds(QStringLiteral("lame"), arguments + QStringList{wav, path});
}

bool makeFixedBitrateMp3(const QString& path, const QString& wavPath, int kbps)
{
    return succeeds(QStringLiteral("lame"),
                    {QStringLiteral("--quiet"), QStringLiteral("-b"), QString::number(kbps), wavPath, path});
}

// Syncsafe size: the high bit of each byte stays clear; 200 = 1×128 + 72 gives 00 00 01 48.
QByteArray id3v2Size(qint64 size)
{
    QByteArray bytes;
    for (const int shift : {21, 14, 7, 0})
        bytes.append(char(size >> shift & 0x7F));
    return bytes;
}

QByteArray id3v23Tag(const QByteArray& frames)
{
    // "ID3", version 3.0, no flags, then the size of the frames alone, not counting the ten header
    // bytes.
    return QByteArray("ID3\x03\x00\x00", 6) + id3v2Size(frames.size()) + frames;
}

QByteArray id3v2TagOfFrames(int count)
{
    QByteArray frames;
    for (int frame = 0; frame < count; ++frame) {
        // The data holds an encoding byte of 0, the frame's number as its description, a NUL and
        // the value "v"; frame 12 gives 00 '1' '2' 00 'v', five bytes.
        const QByteArray data = '\0' + QByteArray::number(frame) + '\0' + 'v';
        // The size is written as three zero bytes with data.size() in the last byte, which holds
        // because the data stay only a few bytes long.
        frames += "TXXX" + QByteArray(3, '\0') + char(data.size()) + QByteArray(2, '\0') + data;
    }
    return id3v23Tag(frames);
}

QByteArray id3v2TagOfNestedChapters(const QByteArray& chapterFrameId, int depth, const QString& title)
{
    const QByteArray titleFrame = id3v23Frame("TIT2", '\0' + title.toLatin1());
    const QByteArray innermostTitle = id3v23Frame("TIT2", QByteArray("\0Nested", 7));
    const QByteArray fields = chapterFields(chapterFrameId);
    // From the innermost frame out, each header saying how much it holds;
    // the bytes are then laid from the outermost in, without copying any
    // level's contents again.
    QByteArrayList headers;
    // held is the byte count of what the next level encloses. For CHAP, the fields are 18 bytes
    // and the innermost title frame is 17, so level 0 has frameSize 35 and held 45, and level 1
    // has frameSize 63 and held 73.
    quint32 held = quint32(innermostTitle.size());
    for (int level = 0; level < depth; ++level) {
        const quint32 frameSize = quint32(fields.size()) + held;
        headers.append(chapterFrameId + bigEndian(frameSize) + QByteArray(2, '\0') + fields);
        held = 10 + frameSize;
    }
    QByteArray nested;
    nested.reserve(qsizetype(held));
    // headers[0] belongs to the innermost level, so the headers are laid from last to first, with
    // the innermost title right after the last one.
    for (qsizetype level = headers.size() - 1; level >= 0; --level)
        nested += headers[level];
    return id3v23Tag(titleFrame + nested + innermostTitle);
}

} // namespace tessaloop::testing
