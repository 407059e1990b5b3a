/*
 * Turns single lines of the decoder's error output into DecoderReport values and turns failures
 * into sentences for the user. parse() reads the first word and sends the rest to a reader for
 * that kind of line; any line that does not fit gives no report. addTag() gathers tag and cover
 * reports into an input's InputTags. failureReason() words a failure kind for the user, naming the
 * file, and adds the decoder's own words for some kinds.
 */
#include "tools/DecoderReports.h"

#include "formats/DecoderReportWords.h"

#include <utility>

namespace tessaloop {

namespace {

// The decoder's words are plain C++; Qt reads them through these views.
QByteArrayView bytesOf(std::string_view word)
{
    // The view points into the string_view's characters and copies nothing, so it is only valid
    // while the word's storage is.
    return QByteArrayView(word.data(), qsizetype(word.size()));
}

QLatin1StringView textOf(std::string_view word)
{
    return QLatin1StringView(word.data(), qsizetype(word.size()));
}

std::optional<DecoderReport::Kind> failureKind(QByteArrayView word)
{
    using Kind = DecoderReport::Kind;
    // Each failure word maps to one kind. A word missing from the table gives nullopt, so
    // failureReport() drops the line.
    static const std::pair<std::string_view, Kind> kinds[] = {
        {failureWord::missing, Kind::Missing}, {failureWord::unreadable, Kind::Unreadable},
        {failureWord::folder, Kind::Folder},   {failureWord::special, Kind::Special},
        {failureWord::empty, Kind::Empty},     {failureWord::noAudio, Kind::NoAudio},
        {failureWord::changed, Kind::Changed},
    };
    for (const auto& [name, kind] : kinds) {
        if (word == bytesOf(name))
            return kind;
    }
    return std::nullopt;
}

QString withDetail(const QString& sentence, const QString& detail)
{
    // For example, a sentence S with detail "bad header" gives "S [bad header]"; an empty detail
    // leaves S unchanged.
    return detail.isEmpty() ? sentence : sentence + QStringLiteral(" [") + detail + QLatin1Char(']');
}

// The line after its first word, split once more at the first blank.
std::pair<QByteArrayView, QByteArrayView> firstWordAndRest(QByteArrayView text)
{
    // "tag title Hello world" splits into "tag" and "title Hello world". Text with no blank is all
    // first word with an empty rest. A double blank leaves the second blank at the start of the
    // rest.
    const qsizetype blank = text.indexOf(' ');
    if (blank < 0)
        return {text, {}};
    return {text.first(blank), text.sliced(blank + 1)};
}

std::optional<qint64> count(QByteArrayView text)
{
    bool isNumber = false;
    // Empty or non-numeric text fails toLongLong. Negative numbers are refused too, so a count is
    // never below zero.
    const qint64 value = text.toLongLong(&isNumber);
    return isNumber && value >= 0 ? std::optional(value) : std::nullopt;
}

// The decoder names a picture by its bytes: only these types are covers.
bool isCoverType(QByteArrayView mimeType)
{
    // The match is exact and case-sensitive, so "image/JPEG" is not a cover.
    for (const char* known : {"image/jpeg", "image/png", "image/gif", "image/webp"}) {
        if (mimeType == known)
            return true;
    }
    return false;
}

std::optional<DecoderReport> coverReport(QByteArrayView rest)
{
    const auto [mimeType, afterType] = firstWordAndRest(rest);
    const auto [base64, description] = firstWordAndRest(afterType);
    DecoderReport report;
    report.kind = DecoderReport::Kind::Cover;
    // The data is decoded before the type is checked. Base64 that decodes to nothing is refused,
    // the same as an unknown type.
    report.picture.data = QByteArray::fromBase64(base64.toByteArray());
    if (!isCoverType(mimeType) || report.picture.data.isEmpty())
        return std::nullopt;
    report.picture.mimeType = QString::fromLatin1(mimeType);
    // The description is everything after the base64 word, blanks included, and may be empty.
    report.picture.description = QString::fromUtf8(description);
    return report;
}

std::optional<DecoderReport> loudnessReport(QByteArrayView rest)
{
    // "loudness -14.2 0.89" gives integrated -14.2 and a true peak of 0.89. The peak must be a
    // number even when the integrated value is the no-loudness word.
    const auto [integrated, peak] = firstWordAndRest(rest);
    DecoderReport report;
    report.kind = DecoderReport::Kind::Loudness;
    bool isNumber = false;
    report.loudness.truePeak = peak.toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    // With no integrated loudness the field keeps its default, and the report still counts.
    if (integrated == bytesOf(reportWord::noLoudness))
        return report;
    report.loudness.integrated = integrated.toDouble(&isNumber);
    return isNumber ? std::optional(report) : std::nullopt;
}

} // namespace

std::optional<DecoderReport> DecoderReport::parse(QByteArrayView line)
{
    const auto [word, rest] = firstWordAndRest(line);
    DecoderReport report;
    // "ok 441000" gives Decoded with 441000 frames and "length 441000" gives Length. A missing or
    // negative count drops the whole line.
    if (word == bytesOf(reportWord::ok) || word == bytesOf(reportWord::length)) {
        const auto frames = count(rest);
        if (!frames)
            return std::nullopt;
        report.kind = word == bytesOf(reportWord::ok) ? Kind::Decoded : Kind::Length;
        report.sampleFrames = *frames;
        return report;
    }
    if (word == bytesOf(reportWord::tag)) {
        // The tag name is read as Latin-1 and the text as UTF-8. The text may be empty or hold
        // blanks.
        const auto [name, text] = firstWordAndRest(rest);
        report.kind = Kind::Tag;
        report.tagName = QString::fromLatin1(name);
        report.text = QString::fromUtf8(text);
        return report;
    }
    if (word == bytesOf(reportWord::cover))
        return coverReport(rest);
    if (word == bytesOf(reportWord::loudness))
        return loudnessReport(rest);
    if (word == bytesOf(reportWord::refused))
        return refusalReport(rest);
    // Any other first word means the line is not a report.
    if (word != bytesOf(reportWord::fail))
        return std::nullopt;
    return failureReport(rest);
}

std::optional<DecoderReport> DecoderReport::failureReport(QByteArrayView rest)
{
    DecoderReport report;
    const auto [kindName, detail] = firstWordAndRest(rest);
    const auto kind = failureKind(kindName);
    if (!kind)
        return std::nullopt;
    report.kind = *kind;
    // Surrounding whitespace is trimmed off the decoder's own words before they are put in
    // brackets.
    report.text = QString::fromUtf8(detail).trimmed();
    return report;
}

std::optional<DecoderReport> DecoderReport::refusalReport(QByteArrayView rest)
{
    const auto [place, failure] = firstWordAndRest(rest);
    // "refused 2 missing ..." gives kind Missing with refusedInput 2. An invalid place or an
    // unknown kind drops the line. A plain "fail" line keeps refusedInput at -1.
    const auto input = count(place);
    std::optional<DecoderReport> report = failureReport(failure);
    if (!input || !report)
        return std::nullopt;
    report->refusedInput = qsizetype(*input);
    return report;
}

void addTag(InputTags& tags, const DecoderReport& report)
{
    // A later cover replaces an earlier one for the same input.
    if (report.kind == DecoderReport::Kind::Cover) {
        tags.cover = report.picture;
        return;
    }
    // Only names listed in tagFieldNames are kept, and unknown tag names are dropped. A name
    // repeated later overwrites the earlier text.
    for (const auto& [field, name] : tagFieldNames) {
        if (report.tagName == textOf(name))
            tagText(tags, field) = report.text;
    }
}

QString failureReason(const DecoderReport& report, const QString& input)
{
    using Kind = DecoderReport::Kind;
    // Only failure kinds give a sentence; every other kind gives an empty string.
    switch (report.kind) {
    case Kind::Missing:
        // Missing, Folder, Special, Empty and Changed leave out the decoder's words; only
        // Unreadable and NoAudio add them in brackets.
        return QStringLiteral("\"%1\" is gone: it was moved or deleted after it was added to the list.").arg(input);
    case Kind::Unreadable:
        return withDetail(QStringLiteral("\"%1\" cannot be opened: you may not have permission to read it.")
                              .arg(input),
                          report.text);
    case Kind::Folder:
        return QStringLiteral("\"%1\" is a folder, not an audio file.").arg(input);
    case Kind::Special:
        return QStringLiteral("\"%1\" is not a regular file (a device or a pipe), so it cannot be joined.")
            .arg(input);
    case Kind::Empty:
        return QStringLiteral("\"%1\" is empty: it holds no audio.").arg(input);
    case Kind::Changed:
        return QStringLiteral("\"%1\" was replaced by another file during the join. Please start the join "
                              "again.")
            .arg(input);
    case Kind::NoAudio:
        return withDetail(QStringLiteral("\"%1\" holds no audio that can be read: it may be damaged or not an "
                                         "audio file at all.")
                              .arg(input),
                          report.text);
    case Kind::Length:
    case Kind::Tag:
    case Kind::Cover:
    case Kind::Loudness:
    case Kind::Decoded:
        break;
    }
    return {};
}

} // namespace tessaloop
