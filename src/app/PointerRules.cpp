#include "app/PointerRules.h"

#include <QEvent>
#include <QWidget>

namespace tessaloop {

PointerRules::PointerRules(QWidget& window, std::function<bool()> isBusy)
    : QObject(&window), m_window(window), m_isBusy(std::move(isBusy))
{
}

void PointerRules::watch(QWidget& widget)
{
    // Moves without a pressed button reach the widget only with tracking on.
    widget.setMouseTracking(true);
    widget.installEventFilter(this);
}

void PointerRules::addHandArea(QWidget& widget)
{
    m_handAreas.append(&widget);
    watch(widget);
}

void PointerRules::addArrowArea(QWidget& widget)
{
    // The window's shape shows everywhere: the area keeps no shape of its own.
    if (&widget != &m_window)
        widget.unsetCursor();
    watch(widget);
}

bool PointerRules::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        const bool overButton = m_handAreas.contains(watched);
        if (!m_isBusy())
            pointTo(overButton && m_hand ? *m_hand : QCursor(Qt::ArrowCursor));
    }
    return false;
}

void PointerRules::pointTo(const QCursor& shape)
{
    m_window.setCursor(shape);
}

} // namespace tessaloop
