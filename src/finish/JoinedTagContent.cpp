/*
 * Derives the joined file's tag content from the inputs' own tags. Text fields and the cover come
 * from the first input that has them. Each chapter takes its input's title or file name, and its
 * bounds from running sample counts. ReplayGain strings are formatted from the measured loudness.
 */
#include "finish/JoinedTagContent.h"

#include "formats/DecoderReportWords.h"
#include "formats/DecoderStream.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tessaloop {

namespace {

// Every text but the title belongs to the whole join rather than to one
// input.
bool belongsToTheJoin(TagField field)
{
    return field != TagField::title;
}

void takeWhatIsMissing(InputTags& shared, const InputTags& input)
{
    // Runs over inputs in order, so the first input that has a field wins and later inputs only
    // fill what is still empty.
    for (const auto& [field, name] : tagFieldNames) {
        if (belongsToTheJoin(field) && tagText(shared, field).isEmpty())
            tagText(shared, field) = tagText(input, field);
    }
    if (!shared.cover)
        shared.cover = input.cover;
}

// A file's name is a chapter title when its tags give none; a name can
// hold what a title must not (a line break, an escape): each becomes a blank.
QString chapterTitleFromName(const QString& path)
{
    // Drops only the last suffix, so "a.b.mp3" gives "a.b".
    QString title = QFileInfo(path).completeBaseName();
    for (QChar& character : title) {
        if (character.category() == QChar::Other_Control)
            character = QLatin1Char(' ');
    }
    return title;
}

quint32 millisecondsAt(qint64 sample)
{
    // Adding half the rate before dividing rounds to the nearest millisecond instead of down.
    const qint64 milliseconds = (sample * 1000 + outputSampleRate / 2) / outputSampleRate;
    // Clamps at the largest 32-bit value rather than wrapping when a position is too late to fit.
    return quint32(std::min<qint64>(milliseconds, std::numeric_limits<quint32>::max()));
}

} // namespace

JoinedTagContent joinedTagContent(const QList<JoinedInput>& inputs, bool withChapters,
                                  const std::optional<JoinedLoudness>& loudness)
{
    JoinedTagContent content;
    QStringList titles;
    for (const JoinedInput& input : inputs) {
        titles.append(input.tags.title.isEmpty() ? chapterTitleFromName(input.path) : input.tags.title);
        takeWhatIsMissing(content.tags, input.tags);
    }
    // The title is replaced by the shared album, so it stays empty when no input has an album.
    content.tags.title = content.tags.album;
    if (withChapters)
        content.chapters = chaptersOf(inputs, titles);
    if (loudness)
        content.replayGain = replayGainOf(*loudness);
    return content;
}

std::optional<ReplayGain> replayGainOf(const JoinedLoudness& loudness)
{
    constexpr double referenceLufs = -18;
    // Without an integrated loudness there is no gain to give, so the peak is dropped too.
    if (!loudness.integrated)
        return std::nullopt;
    // An integrated loudness of -14.75 LUFS gives -18 - (-14.75) = -3.25, written "-3.25 dB".
    return ReplayGain{QString::number(referenceLufs - *loudness.integrated, 'f', 2) + QStringLiteral(" dB"),
                      QString::number(loudness.truePeak, 'f', 6)};
}

QList<Chapter> chaptersOf(const QList<JoinedInput>& inputs, const QStringList& titles)
{
    QList<Chapter> chapters;
    chapters.reserve(inputs.size());
    qint64 start = 0;
    for (qsizetype index = 0; index < inputs.size(); ++index) {
        // Each bound is turned into milliseconds once and reused as the next start, so rounding
        // never leaves gaps or overlaps.
        const qint64 end = start + inputs[index].samples;
        chapters.append({titles.value(index), millisecondsAt(start), millisecondsAt(end)});
        start = end;
    }
    return chapters;
}

} // namespace tessaloop
