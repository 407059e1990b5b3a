/*
 * A push button that paints its picture above its word-wrapped caption, the pair centred, over the
 * style's bevel.
 */
#include "gui/controls/PictureButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tessaloop {

PictureButton::PictureButton(const QPixmap& picture, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), m_picture(picture)
{
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton bevel;
    initStyleOption(&bevel);
    // Text and icon are cleared so that the bevel is drawn bare and the style adds nothing over
    // the picture.
    bevel.text.clear();
    bevel.icon = {};
    painter.drawControl(QStyle::CE_PushButtonBevel, bevel);

    constexpr int margin = 4;
    const QRect inside = rect().adjusted(margin, margin, -margin, -margin);
    const int captionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRect captionBounds = fontMetrics().boundingRect(inside, captionFlags, text());
    const int contentHeight = m_picture.height() + captionBounds.height();
    // Inside a 56 by 80 button the area is 48 by 72; with a 32-pixel picture and a 15-pixel
    // caption, top is 4 + (72 - 47) / 2 = 16. Content taller than the area starts at its top
    // instead.
    const int top = inside.top() + qMax(0, (inside.height() - contentHeight) / 2);

    const QPoint pictureAt(inside.center().x() - m_picture.width() / 2 + 1, top);
    // When disabled, the picture is the greyed version QIcon makes for its Disabled mode.
    painter.drawPixmap(pictureAt, isEnabled() ? m_picture : QIcon(m_picture).pixmap(m_picture.size(), QIcon::Disabled));
    const QRect captionRect(inside.left(), top + m_picture.height(), inside.width(),
                            captionBounds.height());
    painter.drawItemText(captionRect, captionFlags, palette(), isEnabled(), text(), QPalette::ButtonText);
}

} // namespace tessaloop
