#pragma once

#include <QString>
#include <QUrl>

namespace tessaloop {

inline const QString& productName()
{
    static const QString name = QStringLiteral("Tessaloop");
    return name;
}

// The name of the file a join makes.
inline const QString& joinedFileName()
{
    static const QString name = QStringLiteral("Joined.mp3");
    return name;
}

inline QUrl homePage()
{
    return QUrl(QStringLiteral("https://tessaloop.org/"));
}

} // namespace tessaloop
