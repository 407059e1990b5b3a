#include "gui/window/PointerRules.h"

#include <QEvent>
#include <QSinglePointEvent>
#include <QWidget>

namespace tessaloop {

PointerRules::PointerRules(QWidget& window, std::function<bool()> isBusy)
    : QObject(&window), m_window(window), m_isBusy(std::move(isBusy))
{
}

void PointerRules::watch(QWidget& widget)
{
    m_areas.append(&widget);
    // Moves without a pressed button reach the widget only with tracking on.
    widget.setMouseTracking(true);
    widget.installEventFilter(this);
}

void PointerRules::addHandArea(QWidget& widget)
{
    m_handAreas.append(&widget);
    watch(widget);
}

bool PointerRules::coveredByInnerArea(QWidget& area, QPoint position) const
{
    for (QWidget* inner = area.childAt(position); inner && inner != &area; inner = inner->parentWidget())
        if (m_areas.contains(inner))
            return true;
    return false;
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
    if (event->type() != QEvent::Enter && event->type() != QEvent::MouseMove)
        return false;
    // A move that an inner control ignores travels on to its container: the
    // innermost area under the pointer decides.
    auto* area = static_cast<QWidget*>(watched);
    const QPoint position = static_cast<QSinglePointEvent*>(event)->position().toPoint();
    if (m_isBusy() || coveredByInnerArea(*area, position))
        return false;
    const bool overButton = m_handAreas.contains(watched);
    pointTo(overButton && m_hand ? *m_hand : QCursor(Qt::ArrowCursor));
    return false;
}

void PointerRules::pointTo(const QCursor& shape)
{
    m_window.setCursor(shape);
}

} // namespace tessaloop
