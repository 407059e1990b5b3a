/*
 * Holds the bitrate lists a join offers, each built once on first call.
 */
#include "join/BitrateChoices.h"

namespace tessaloop {

const QList<int>& offeredKbps()
{
    static const QList<int> kbps{8, 16, 24, 32, 40, 48, 56, 64, 80,
                                 96, 112, 128, 144, 160, 192, 224, 256, 320};
    return kbps;
}

const QStringList& bitrateItems()
{
    static const QStringList items = [] {
        QStringList texts{QStringLiteral("Same bit rate as input file")};
        // Reverse walk: "320 kbps" comes second and "8 kbps" last, 19 items in all.
        for (auto kbps = offeredKbps().crbegin(); kbps != offeredKbps().crend(); ++kbps)
            texts.append(QStringLiteral("%1 kbps").arg(*kbps));
        return texts;
    }();
    return items;
}

bool isBitrate(const QString& text)
{
    bool isNumber = false;
    // "128" passes; "0", "-8" and "128 kbps" fail.
    const int kbps = text.toInt(&isNumber);
    return isNumber && kbps > 0;
}

} // namespace tessaloop
