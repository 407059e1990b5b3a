/*
 * Sets a flag when the application object receives a Quit event, for long work to poll through
 * quitRequested(); the event always passes on.
 */
#include "common/QuitWatch.h"

#include <QCoreApplication>
#include <QEvent>

namespace tessaloop {

QuitWatch::QuitWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool QuitWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
        m_quitRequested = true;
    return false;
}

} // namespace tessaloop
