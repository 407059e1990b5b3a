/*
 * paintButtonFace sets the Window role on a copy of a widget's palette, and applySkin calls it on
 * each area with one colour read from the window before any is changed. It then reads the file as
 * UTF-8 and sets it as the window's style sheet.
 */
#include "gui/startup/Skin.h"

#include "gui/controls/MainWindowControls.h"
#include "common/Paths.h"
#include "common/Steps.h"

#include <QFile>
#include <QGroupBox>
#include <QRadioButton>

namespace tessaloop {

namespace {

// The button face of the window's own palette, which is light under every
// desktop theme, so that its dark text stays readable.
void paintButtonFace(QWidget& widget, const QColor& buttonFace)
{
    // The palette is changed on a copy and set back, since palette() gives a read-only reference.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, buttonFace);
    widget.setPalette(palette);
}

QString readStyleSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failStep(QStringLiteral("Cannot load skin ") + path + QStringLiteral(": ") + file.errorString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString skinFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/x/o.cjs");
}

void applySkin(QWidget& window, const MainWindowControls& controls, const QString& programFolder)
{
    const QString path = skinFilePath(programFolder);
    if (!pathExists(path))
        return;
    const QColor buttonFace = window.palette().color(QPalette::Button);
    paintButtonFace(window, buttonFace);
    paintButtonFace(*controls.saveToFolderOption, buttonFace);
    paintButtonFace(*controls.saveBesideFirstOption, buttonFace);
    for (QGroupBox* frame : controls.frames())
        paintButtonFace(*frame, buttonFace);
    // The sheet is set last, so a read failure leaves the colours painted but no sheet applied.
    window.setStyleSheet(readStyleSheet(path));
}

} // namespace tessaloop
