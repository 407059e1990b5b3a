#include "gui/desktop/JoinOnTheDesktop.h"

#include "join/JoinControls.h"
#include "join/JoinEstimate.h"
#include "join/JoinJob.h"

#include <QEvent>
#include <QWidget>

namespace tessaloop {

JoinOnTheDesktop::JoinOnTheDesktop(JoinJob& join, const JoinControls& controls, QWidget& window,
                                   UserDialogs& dialogs)
    : m_join(join), m_controls(controls), m_window(window), m_notifier(m_bus, dialogs)
{
    connect(&m_join, &JoinJob::progress, this, [this](const JoinProgress& progress) { m_dock.show(progress); });
    connect(&m_join, &JoinJob::outcomeReached, this, [this](const QString& text) {
        m_notifier.tellOutcome(text, m_join.outcome().joinedPath,
                               m_window.isActiveWindow() && !m_window.isMinimized());
    });
    m_window.installEventFilter(this);
}

void JoinOnTheDesktop::joinBusy(bool busy)
{
    if (!busy) {
        m_dock.end();
        return;
    }
    const QStringList inputs = listedFiles(m_controls);
    m_dock.begin(inputs.size(), inputSizes(inputs));
    m_notifier.prepare();
}

// Closing the window ends a running join at once, without the outcome that
// would take its bar off the dock: the bar goes as the window closes.
bool JoinOnTheDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Close)
        m_dock.end();
    return QObject::eventFilter(watched, event);
}

} // namespace tessaloop
