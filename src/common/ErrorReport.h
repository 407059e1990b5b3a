#pragma once

#include <QString>

namespace tessaloop {

// Names the handler whose failure a report describes.
struct TrapTag {
    QString module;    // "Form1", "GetBitrate", "AddFolder"
    QString procedure; // "PushButton2_Click", "GetBitrateOfMP3", ...
    QString origin = QStringLiteral("Krevlin2021/08/31");
    bool titledWithApplication = false; // the folder walk's variant
};

// The folder walk reports under its own origin and the application's title.
TrapTag folderWalkTag();

inline const QString& errorReportTitle()
{
    static const QString title = QStringLiteral("Application Error");
    return title;
}

inline const QString& supportAddress()
{
    static const QString address = QStringLiteral("support@tessaloop.org");
    return address;
}

// The text of the box that reports a failed statement:
// description CR LF "in <origin>.<module>.<procedure> at line <n>" CR CR
// and the request to send a screenshot to our support address.
QString errorReportText(const QString& description, const TrapTag& tag, int line);

} // namespace tessaloop
