#include "join/BitrateChoices.h"

namespace tessaloop {

const QStringList& bitrateItems()
{
    static const QStringList items{
        QStringLiteral("Same bit rate as input file"),
        QStringLiteral("320 kbps"), QStringLiteral("256 kbps"), QStringLiteral("224 kbps"),
        QStringLiteral("192 kbps"), QStringLiteral("160 kbps"), QStringLiteral("144 kbps"),
        QStringLiteral("128 kbps"), QStringLiteral("112 kbps"), QStringLiteral("96 kbps"),
        QStringLiteral("80 kbps"),  QStringLiteral("64 kbps"),  QStringLiteral("56 kbps"),
        QStringLiteral("48 kbps"),  QStringLiteral("40 kbps"),  QStringLiteral("32 kbps"),
        QStringLiteral("24 kbps"),  QStringLiteral("16 kbps"),  QStringLiteral("8 kbps")};
    return items;
}

} // namespace tessaloop
