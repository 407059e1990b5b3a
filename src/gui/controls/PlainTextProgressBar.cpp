#include "gui/controls/PlainTextProgressBar.h"

#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QToolTip>

namespace tessaloop {

namespace {

// A file name may hold line breaks; some styles would also break the line
// at them.
QString onOneLine(QString text)
{
    for (QChar& character : text) {
        if (character == u'\n' || character == u'\r' || character == QChar::LineSeparator
            || character == QChar::ParagraphSeparator)
            character = u' ';
    }
    return text;
}

} // namespace

void PlainTextProgressBar::setText(const QString& text)
{
    // An open tooltip keeps the text it opened with; this bar's own is
    // given the new text in its place.
    const bool ownToolTipOpen = QToolTip::isVisible() && QToolTip::text() == toolTip();
    m_text = text;
    setToolTip(text);
    setAccessibleDescription(text);
    if (ownToolTipOpen)
        QToolTip::showText(m_toolTipAt, text, this);
    update();
}

// Where the tooltip opens, so that a new text shows in the same place.
bool PlainTextProgressBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        m_toolTipAt = static_cast<QHelpEvent*>(event)->globalPos();
    return QProgressBar::event(event);
}

void PlainTextProgressBar::initStyleOption(QStyleOptionProgressBar* option) const
{
    QProgressBar::initStyleOption(option);
    option->text = option->fontMetrics.elidedText(onOneLine(m_text), Qt::ElideMiddle, textWidth(*option));
}

// The label's room inside the bar's frame, less half a character at each
// end so that no letter touches the frame. Some styles (Fusion) wrap a text
// wider than the bar onto lines the bar has no height for.
int PlainTextProgressBar::textWidth(const QStyleOptionProgressBar& option) const
{
    const int margin = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this)
        + option.fontMetrics.averageCharWidth() / 2;
    return style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this).width() - 2 * margin;
}

} // namespace tessaloop
