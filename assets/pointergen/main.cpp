// Draws the program's icon and pointers into the folder named by the first
// argument: tessaloop.png (256 x 256), tessaloop-48.png, tessaloop-64.png and
// tessaloop-128.png for the desktop's icon theme, tessaloop.ico, HAND-M.CUR
// and drag.ico.
#include "Drawings.h"
#include "IconFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: pointergen <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    QList<QImage> iconSizes;
    for (int size : {16, 24, 32, 48, 64})
        iconSizes.append(applicationIcon(size));

    bool themeSizesWritten = true;
    for (int size : {48, 64, 128})
        themeSizesWritten = themeSizesWritten
            && applicationIcon(size).save(out.filePath(QStringLiteral("tessaloop-%1.png").arg(size)));

    const bool written = themeSizesWritten
        && applicationIcon(256).save(out.filePath(QStringLiteral("tessaloop.png")))
        && writeBytes(out.filePath(QStringLiteral("tessaloop.ico")), iconFileBytes(iconSizes))
        && writeBytes(out.filePath(QStringLiteral("HAND-M.CUR")),
                      cursorFileBytes(handPointer(), handPointerHotSpot()))
        && writeBytes(out.filePath(QStringLiteral("drag.ico")), iconFileBytes({dragPointer()}));
    return written ? 0 : 1;
}
