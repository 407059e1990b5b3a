// Run by hand: build/bench/bench_splice_margins [settle frames] [flush frames] [late]
// What the splice of pieces encoded on their own needs: for each kind of
// audio, bitrate, lead-in and run-on, one boundary 4 s into 8 s of audio,
// encoded with the join's sox command line as the whole, as the piece
// before the boundary (from the start, running on) and as the piece after
// it (with the lead-in, to the end). A frame's content is its header, side
// information and own main data, without main_data_begin: where in the
// reservoir its main data lies aside. Prints, per row:
//   align  whether the later piece's frame j is the whole encode's frame
//          first + j: the first j from which their contents stay the same,
//          the share of its frames from the boundary on whose bytes are the
//          same, and whether its frame count ends where the whole's does;
//   end    the earlier piece's first frame whose content differs from the
//          whole's, and its first whose bytes differ, counted from the frame
//          where its audio ends (its encoder's end-of-stream flush);
//   fit    the first frame (after the later piece's first) whose
//          reservoir fits after the earlier piece's frames, the share of
//          frames that fit, and of frames whose bytes are the same;
//   splice where the splicer took over with the margins given (frames from
//          the boundary), how, the reservoir bytes copied; the joint: the
//          worst 20 ms window of the spliced stream against the worse of the
//          two pieces decoded alone (dB worse); against the single encode:
//          the worst window (dB worse, at which ms) and the mean over the
//          windows with sound; whether both decode to the same sample count.

#include "AudioMakers.h"
#include "SpliceAudio.h"

#include "finish/BitReservoir.h"
#include "finish/Mp3Frames.h"

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

constexpr qint64 wholeSamples = 8 * 48000;
constexpr qint64 boundary = 167; // about 4 s in
constexpr int secondFrames = 42; // 1 s, rounded

struct Frames {
    QByteArray bytes;
    QList<QByteArrayView> frames;
    QList<QByteArray> contents;
};

Frames framesOf(const QByteArray& bytes)
{
    Frames result{bytes, {}, {}};
    QList<qint64> areaStarts;  // along the main data areas
    QList<qint64> areaOffsets; // in the bytes
    QList<std::pair<qint64, int>> mainData;
    findReservoirFault(result.bytes, [&](qint64, qint64 offset, int frameBytes, const Layer3MainData& frame,
                                         const BitReservoir& before) {
        result.frames.append(QByteArrayView(result.bytes).sliced(offset, frameBytes));
        QByteArray content = result.bytes.mid(offset, frame.areaOffset);
        content[4] = 0; // main_data_begin: the first nine bits of the side information
        content[5] = char(content[5] & 0x7F);
        result.contents.append(content);
        areaStarts.append(before.areaEnd());
        areaOffsets.append(offset + frame.areaOffset);
        mainData.append({before.areaEnd() - frame.mainDataBegin, frame.mainDataBytes});
    });
    for (qsizetype index = 0; index < mainData.size(); ++index) {
        for (qint64 at = mainData[index].first; at < mainData[index].first + mainData[index].second; ++at) {
            const auto area = std::upper_bound(areaStarts.begin(), areaStarts.end(), at) - areaStarts.begin() - 1;
            result.contents[index].append(result.bytes.at(areaOffsets[area] + at - areaStarts[area]));
        }
    }
    return result;
}

double meanOver(const QList<double>& values, const QList<bool>& counted)
{
    double sum = 0;
    int count = 0;
    for (qsizetype index = 0; index < values.size(); ++index) {
        if (counted[index]) {
            sum += values[index];
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// The boundary in the middle of the kind of audio, or, for silence and a
// quiet stretch, in two seconds of it between music.
Pcm signalFor(SignalKind kind)
{
    if (kind != SignalKind::Silence && kind != SignalKind::Quiet)
        return makeSignal(kind, wholeSamples);
    constexpr qint64 stretch = 2 * 48000;
    const qint64 before = boundary * joinedFrameSamples - stretch / 2;
    return concatenated({makeSignal(SignalKind::Music, before), makeSignal(kind, stretch),
                         makeSignal(SignalKind::Music, wholeSamples - before - stretch, 2)});
}

struct Row {
    QString signal;
    int kbps = 0;
    int leadIn = 0;
    int runOn = 0;
};

void measure(const Row& row, const Pcm& source, const Frames& whole, const QList<double>& singleSnrs,
             const SpliceMargins& spliceMargins, bool late, const QTemporaryDir& folder)
{
    SpliceMargins margins = spliceMargins;
    margins.leadInFrames = row.leadIn;
    margins.runOnFrames = row.runOn;
    if (late)
        margins.settleFrames = row.leadIn + row.runOn - margins.flushFrames - 1;
    const QList<EncodingPiece> plan = planEncodingPieces(source.frames(), {boundary}, margins);
    if (plan.size() != 2) {
        std::printf("%-8s %3d %3d %3d  margins leave no take-over range\n", qPrintable(row.signal), row.kbps,
                    row.leadIn, row.runOn);
        return;
    }
    const QByteArray earlierBytes = encodePiece(source, plan[0], row.kbps, folder.filePath(QStringLiteral("e.mp3")));
    const QByteArray laterBytes = encodePiece(source, plan[1], row.kbps, folder.filePath(QStringLiteral("l.mp3")));
    const Frames earlier = framesOf(earlierBytes);
    const Frames later = framesOf(laterBytes);
    const qint64 laterFirst = plan[1].firstFrame;

    // align
    qint64 firstSame = -1;
    qint64 sameFromBoundary = 0;
    for (qint64 j = 0; j < later.frames.size() && laterFirst + j < whole.frames.size(); ++j) {
        if (later.contents[j] != whole.contents[laterFirst + j])
            firstSame = -1;
        else if (firstSame < 0)
            firstSame = j;
        if (later.frames[j] == whole.frames[laterFirst + j] && laterFirst + j >= boundary)
            ++sameFromBoundary;
    }
    const qint64 fromBoundary = whole.frames.size() - boundary;
    const bool endsAligned = laterFirst + later.frames.size() == whole.frames.size();

    // end: frames of the earlier piece (encoded from the start, so like the
    // whole's until its end) that differ, counted from where its audio ends
    const qint64 audioEnd = plan[0].endSample / joinedFrameSamples;
    qint64 firstDiffering = earlier.frames.size();
    qint64 firstDifferingBytes = earlier.frames.size();
    for (qint64 j = earlier.frames.size() - 1; j >= 0; --j) {
        if (j >= whole.frames.size() || earlier.contents[j] != whole.contents[j])
            firstDiffering = j;
        if (j >= whole.frames.size() || earlier.frames[j] != whole.frames[j])
            firstDifferingBytes = j;
    }

    // fit, over every frame both encoded
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    FrameSplicer probe(nowhere);
    SplicePiece first = plan[0].withFrames(earlierBytes);
    first.handOverFrom = laterFirst + 1;
    probe.add(first);
    const QList<TakeOverFrame> candidates
        = probe.takeOverFrames(plan[1].withFrames(laterBytes), {laterFirst + 1, audioEnd});
    qint64 firstFit = -1;
    int fits = 0;
    int identical = 0;
    for (const TakeOverFrame& candidate : candidates) {
        if (candidate.fits && firstFit < 0)
            firstFit = candidate.frame - laterFirst;
        fits += candidate.fits;
        identical += candidate.identical;
    }

    // splice
    QList<SpliceStep> steps;
    const QByteArray spliced = spliceAll(plan, {earlierBytes, laterBytes}, &steps);
    const Pcm decoded = decodeWithInfoFrame(spliced, source.frames(), folder.filePath(QStringLiteral("s.mp3")));
    const QList<double> splicedSnrs = windowSnrs(decoded, source);
    const WindowLoss loss = worstWindowLoss(splicedSnrs, singleSnrs);
    const WindowLoss joint = worstWindowLoss(
        splicedSnrs, worsePieceSnrs(source, plan, {earlierBytes, laterBytes}, folder.path()));
    QList<bool> withSound;
    for (qsizetype window = 0; window < singleSnrs.size(); ++window)
        withSound.append(samplesOf(source, window * comparisonWindow, (window + 1) * comparisonWindow).bytes.count('\0')
                         < comparisonWindow * 8);
    QList<double> differences;
    for (qsizetype window = 0; window < std::min(splicedSnrs.size(), singleSnrs.size()); ++window)
        differences.append(singleSnrs[window] - splicedSnrs[window]);
    const auto fault = findReservoirFault(spliced);
    const SpliceStep& step = steps.last();
    std::printf("%-8s %3d %3d %3d | %3lld %5.1f%% %-3s | %+3lld %+3lld | %3lld %5.1f%% %5.1f%% | ",
                qPrintable(row.signal), row.kbps, row.leadIn, row.runOn, firstSame,
                100.0 * sameFromBoundary / fromBoundary, endsAligned ? "yes" : "NO", firstDiffering - audioEnd,
                firstDifferingBytes - audioEnd, firstFit, 100.0 * fits / candidates.size(),
                100.0 * identical / candidates.size());
    if (step.result == SpliceStep::Result::Spliced)
        std::printf("%+4lld %-4s %3d B | %5.2f | %5.2f @%5lld %+5.2f | %s%s\n", step.frame - boundary,
                    step.identical ? "same" : "fits", step.reservoirBytes, joint.lossDb, loss.lossDb,
                    loss.window * comparisonWindow * 1000 / 48000, meanOver(differences, withSound),
                    decoded.frames() == source.frames() ? "count ok" : "COUNT WRONG", fault ? " RESERVOIR FAULT" : "");
    else
        std::printf("%s\n", step.result == SpliceStep::Result::NoFrameFits ? "no frame fits" : qPrintable(step.why));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    SpliceMargins margins;
    margins.settleFrames = arguments.size() > 1 ? arguments[1].toInt() : 10;
    margins.flushFrames = arguments.size() > 2 ? arguments[2].toInt() : 4;
    const bool late = arguments.size() > 3 && arguments[3] == QLatin1String("late");
    QTemporaryDir folder;
    std::printf("margins: settle %d frames, flush %d frames%s; boundary at frame %lld\n", margins.settleFrames,
                margins.flushFrames, late ? ", splice at the range's last frame" : "", boundary);
    std::printf("signal  kbps lead run| align: 1st same ends | end: own bytes | fit: 1st fits same | "
                "splice: at how reservoir | joint dB | single: worst dB @ms, mean dB | count\n");
    for (const SignalKind kind : allSignalKinds()) {
        const Pcm source = signalFor(kind);
        for (const int kbps : {32, 128, 320}) {
            const Frames whole = framesOf(soxEncoded(source, kbps, folder.filePath(QStringLiteral("w.mp3"))));
            const QList<double> singleSnrs = windowSnrs(
                decodeWithInfoFrame(whole.bytes, source.frames(), folder.filePath(QStringLiteral("ws.mp3"))), source);
            for (const int leadIn : {secondFrames / 2, secondFrames, 2 * secondFrames})
                for (const int runOn : {secondFrames / 2, secondFrames})
                    measure({signalName(kind), kbps, leadIn, runOn}, source, whole, singleSnrs, margins, late, folder);
        }
    }
    return 0;
}
