/*
 * Small start-up helpers; the draw is its own function so that offerHomePageByChance can be given
 * a fixed draw instead.
 */
#include "gui/startup/StartupHelpers.h"

#include "common/Steps.h"
#include "common/UserDialogs.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace tessaloop {

QString shortTitle(const QString& name)
{
    constexpr int longest = 40;
    QString title = name;
    // Each pass drops the last word and its blank: a 45-character name with its last blank at 42
    // is cut to 42, then cut again at the blank before that.
    while (title.size() > longest) {
        const qsizetype lastBlank = title.lastIndexOf(QLatin1Char(' '));
        if (lastBlank < 0)
            break; // no blank left to cut at: the title stays long
        title.truncate(lastBlank);
    }
    return title;
}

QString desktopFolderPath()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        failStep(QStringLiteral("The desktop folder is not known"));
    return QDir::toNativeSeparators(desktop) + QDir::separator();
}

int drawOneToHundred()
{
    // The upper limit of bounded is exclusive, so 101 yields 1 to 100.
    return int(QRandomGenerator::global()->bounded(1, 101));
}

void offerHomePageByChance(UserDialogs& dialogs, const std::function<int()>& draw)
{
    if (draw() == 7)
        dialogs.openWebPage(homePage());
}

} // namespace tessaloop
