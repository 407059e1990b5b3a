#pragma once

#include <QObject>

namespace tessaloop {

// Notices that the application has been asked to quit (its window closed,
// QCoreApplication::quit), so that long work which pumps window events can
// stop instead of going on in a program that is ending.
class QuitWatch : public QObject {
public:
    QuitWatch();
    bool quitRequested() const { return m_quitRequested; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_quitRequested = false;
};

} // namespace tessaloop
