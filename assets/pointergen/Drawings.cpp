/*
 * Draws the program's pictures with QPainter into transparent, premultiplied ARGB images, each
 * function starting from blank, switching on antialiasing and returning the finished image.
 * applicationIcon lays its shapes out on a 64-unit grid scaled to the asked size, so every size
 * shares one layout. The two pointers are drawn at a fixed 32 pixels with the shared black outline
 * pen and a white fill.
 */
#include "Drawings.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The fill matters: any pixel left unpainted stays at alpha 0, which the icon writer's mask
    // marks as see-through.
    image.fill(Qt::transparent);
    return image;
}

const QPen outline(Qt::black, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

} // namespace

QImage applicationIcon(int size)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 64-unit grid onto the image: for size 16 the factor is 0.25, so the 60-unit rounded
    // square covers 15 pixels.
    painter.scale(size / 64.0, size / 64.0);

    QLinearGradient face(0, 0, 0, 64);
    face.setColorAt(0, QColor(0x2e, 0x86, 0xde));
    face.setColorAt(1, QColor(0x16, 0x4a, 0x8c));
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // Two loops that share one line: several pieces, one sound.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QPointF(22, 30), 11, 11);
    painter.drawEllipse(QPointF(42, 30), 11, 11);
    painter.setPen(QPen(QColor(0xff, 0xc8, 0x3d), 4.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 50), QPointF(52, 50));
    return image;
}

QImage handPointer()
{
    QImage image = blank(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, 1, 5, 17), 2.5, 2.5);      // pointing finger
    hand.addRoundedRect(QRectF(12.5, 9, 4.5, 10), 2.2, 2.2); // folded fingers
    hand.addRoundedRect(QRectF(16.5, 10, 4.5, 9), 2.2, 2.2);
    hand.addRoundedRect(QRectF(20.5, 11, 4.5, 9), 2.2, 2.2);
    hand.addRoundedRect(QRectF(8, 14, 17, 11), 4, 4);         // palm
    QPainterPath thumb;
    thumb.moveTo(8.5, 19);
    thumb.lineTo(4, 14.5);
    thumb.quadTo(1.5, 13.5, 2.5, 17);
    thumb.lineTo(8.5, 24.5);
    thumb.closeSubpath();
    // The union merges the overlapping finger, palm and thumb shapes, so the outline runs only
    // around the hand's outer edge and not across the joins.
    hand = hand.united(thumb).simplified();
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawPath(hand);
    // Drawn after the hand so that it covers the hand's lower edge; the palm ends at y 25, where
    // the cuff begins.
    painter.drawRect(QRectF(10, 25, 13, 4)); // cuff
    return image;
}

QImage dragPointer()
{
    QImage image = blank(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(18, 3);
    page.lineTo(24, 9);
    page.lineTo(24, 27);
    page.lineTo(6, 27);
    page.closeSubpath();
    painter.drawPath(page);
    // The folded corner's crease, from the notch in the page outline.
    painter.drawPolyline(QPolygonF({{18, 3}, {18, 9}, {24, 9}}));
    // Three text lines, at y 13, 17 and 21.
    for (int y = 13; y <= 21; y += 4)
        painter.drawLine(QPointF(9, y), QPointF(20, y));
    painter.setBrush(QColor(0x2e, 0x9e, 0x44));
    painter.drawEllipse(QPointF(23, 23), 6.5, 6.5);
    // The pen changes after the green disc is drawn, so the plus is stroked in white on top of it.
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(19.5, 23), QPointF(26.5, 23));
    painter.drawLine(QPointF(23, 19.5), QPointF(23, 26.5));
    return image;
}
