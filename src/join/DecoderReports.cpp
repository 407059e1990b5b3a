/*
 * Turns one line of a decoder's report into a DecoderReport, and a report into a sentence for the
 * user. parse accepts "ok <frames>" or "fail <word> [detail]" and gives nothing for any other
 * line; failureReason then words each failure kind around the input's name.
 */
#include "join/DecoderReports.h"

#include <QStringList>

namespace tessaloop {

namespace {

std::optional<DecoderReport::Kind> failureKind(const QString& word)
{
    using Kind = DecoderReport::Kind;
    static const std::pair<const char*, Kind> kinds[] = {
        {"missing", Kind::Missing}, {"unreadable", Kind::Unreadable}, {"folder", Kind::Folder},
        {"special", Kind::Special}, {"empty", Kind::Empty},           {"noaudio", Kind::NoAudio},
    };
    for (const auto& [name, kind] : kinds) {
        // Words must match exactly; an unknown word makes the whole line unparseable.
        if (word == QLatin1String(name))
            return kind;
    }
    return std::nullopt;
}

QString withDetail(const QString& sentence, const QString& detail)
{
    return detail.isEmpty() ? sentence : sentence + QStringLiteral(" [") + detail + QLatin1Char(']');
}

} // namespace

std::optional<DecoderReport> DecoderReport::parse(const QString& line)
{
    // Split on single blanks, so a doubled blank makes an empty word: "fail  missing" is rejected.
    const QStringList words = line.split(QLatin1Char(' '));
    DecoderReport report;
    // Exactly two words: "ok 44100" gives 44100 sample frames, while "ok -1", "ok x" and "ok 5 6"
    // give nothing.
    if (words.size() == 2 && words.first() == QLatin1String("ok")) {
        bool isNumber = false;
        report.sampleFrames = words.at(1).toLongLong(&isNumber);
        if (!isNumber || report.sampleFrames < 0)
            return std::nullopt;
        return report;
    }
    if (words.size() < 2 || words.first() != QLatin1String("fail"))
        return std::nullopt;
    const auto kind = failureKind(words.at(1));
    if (!kind)
        return std::nullopt;
    report.kind = *kind;
    // Everything after the second word: "fail noaudio bad header" keeps "bad header"; "fail empty"
    // keeps an empty detail.
    report.detail = line.section(QLatin1Char(' '), 2).trimmed();
    return report;
}

QString failureReason(const DecoderReport& report, const QString& input)
{
    using Kind = DecoderReport::Kind;
    switch (report.kind) {
    case Kind::Missing:
        return QStringLiteral("\"%1\" is gone: it was moved or deleted after it was added to the list.").arg(input);
    // Only the unreadable and no-audio sentences carry the detail, appended in brackets when there
    // is one.
    case Kind::Unreadable:
        return withDetail(QStringLiteral("\"%1\" cannot be opened: you may not have permission to read it.")
                              .arg(input),
                          report.detail);
    case Kind::Folder:
        return QStringLiteral("\"%1\" is a folder, not an audio file.").arg(input);
    case Kind::Special:
        return QStringLiteral("\"%1\" is not a regular file (a device or a pipe), so it cannot be joined.")
            .arg(input);
    case Kind::Empty:
        return QStringLiteral("\"%1\" is empty: it holds no audio.").arg(input);
    case Kind::NoAudio:
        return withDetail(QStringLiteral("\"%1\" holds no audio that can be read: it may be damaged or not an "
                                         "audio file at all.")
                              .arg(input),
                          report.detail);
    case Kind::Decoded:
        // A decoded report has no failure to describe and gives an empty text.
        break;
    }
    return {};
}

} // namespace tessaloop
