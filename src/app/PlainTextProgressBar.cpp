/*
 * Keeps the bar's text as given and schedules a repaint.
 */
#include "app/PlainTextProgressBar.h"

namespace tessaloop {

void PlainTextProgressBar::setText(const QString& text)
{
    m_text = text;
    update();
}

} // namespace tessaloop
