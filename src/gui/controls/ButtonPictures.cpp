/*
 * Paints the arrow pictures for the move buttons on a transparent 32-pixel square, one polygon
 * serving both directions.
 */
#include "gui/controls/ButtonPictures.h"

#include <QPainter>
#include <QPolygonF>

namespace tessaloop {

namespace {

constexpr int pictureSize = 32;

QPixmap arrowPicture(bool pointingUp)
{
    QImage image(pictureSize, pictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF arrow({{16, 3}, {29, 16}, {21, 16}, {21, 29}, {11, 29}, {11, 16}, {3, 16}});
    // Mirroring y to 32 - y turns the tip at (16, 3) into (16, 29) and keeps the arrow inside the
    // square.
    if (!pointingUp)
        arrow = QTransform(1, 0, 0, -1, 0, pictureSize).map(arrow);
    QLinearGradient fill(0, 0, 0, pictureSize);
    fill.setColorAt(0, QColor(0x4f, 0x9d, 0xe8));
    fill.setColorAt(1, QColor(0x1c, 0x5c, 0xb0));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x12, 0x3c, 0x78), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolygon(arrow);
    // Painting must be ended before the image is turned into a pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap upArrowPicture()
{
    return arrowPicture(true);
}

QPixmap downArrowPicture()
{
    return arrowPicture(false);
}

} // namespace tessaloop
