/*
 * Applies a skin when its style sheet file exists under the program folder. The window, both save
 * options and each frame get the application's button colour as their background, and then the
 * sheet becomes the window's style sheet. Without the file, nothing changes.
 */
#include "app/Skin.h"

#include "app/Form1Controls.h"
#include "common/Paths.h"
#include "common/Steps.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>

namespace tessaloop {

namespace {

void paintButtonFace(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    widget.setPalette(palette);
}

QString readStyleSheet(const QString& path)
{
    QFile file(path);
    // The file existed a moment before; if it cannot be opened now, failStep gets the path and
    // Qt's reason.
    if (!file.open(QIODevice::ReadOnly))
        failStep(QStringLiteral("Cannot load skin ") + path + QStringLiteral(": ") + file.errorString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString skinFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/x/o.cjs");
}

void ApplySkin(QWidget& window, const Form1Controls& controls, const QString& programFolder)
{
    const QString path = skinFilePath(programFolder);
    if (!PathExists(path))
        return;
    paintButtonFace(window);
    paintButtonFace(*controls.Option1);
    paintButtonFace(*controls.Option2);
    for (QGroupBox* frame : controls.frames())
        paintButtonFace(*frame);
    window.setStyleSheet(readStyleSheet(path));
}

} // namespace tessaloop
