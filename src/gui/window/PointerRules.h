#pragma once

#include <QCursor>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace tessaloop {

// The window shows one pointer shape at a time: the hand over the push
// buttons, the arrow over free area, frames and the output-folder box. While
// the window is busy (hourglass) moving the pointer changes nothing.
class PointerRules : public QObject {
    Q_OBJECT
public:
    PointerRules(QWidget& window, std::function<bool()> isBusy);

    void addHandArea(QWidget& widget);
    void addArrowArea(QWidget& widget);
    // The hand picture loaded at start-up; without it buttons show the arrow.
    void setHandCursor(const QCursor& hand) { m_hand = hand; }
    bool hasHandCursor() const { return m_hand.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget& widget);
    void pointTo(const QCursor& shape);
    bool coveredByInnerArea(QWidget& area, QPoint position) const;

    QWidget& m_window;
    std::function<bool()> m_isBusy;
    std::optional<QCursor> m_hand;
    QList<QObject*> m_areas;
    QList<QObject*> m_handAreas;
};

} // namespace tessaloop
