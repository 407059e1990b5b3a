#pragma once

#include <QString>
#include <QUrl>

namespace tessaloop {

inline const QString& productName()
{
    static const QString name = QStringLiteral("Tessaloop");
    return name;
}

inline QUrl homePage()
{
    return QUrl(QStringLiteral("https://tessaloop.org/"));
}

} // namespace tessaloop
