#include "gui/accessibility/CurrentItemAnnouncer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>

namespace tessaloop {

void CurrentItemAnnouncer::attachTo(QComboBox& combo)
{
    if (!combo.findChild<CurrentItemAnnouncer*>(QString(), Qt::FindDirectChildrenOnly))
        new CurrentItemAnnouncer(combo);
}

CurrentItemAnnouncer::CurrentItemAnnouncer(QComboBox& combo)
    : QObject(&combo), m_combo(combo), m_text(combo.currentText())
{
    connect(&combo, &QComboBox::currentIndexChanged, this, &CurrentItemAnnouncer::announceChange);
    // The list's frame, which Qt hides when the list closes.
    combo.view()->parentWidget()->installEventFilter(this);
    selectCurrentItem();
}

bool CurrentItemAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    // Qt closes the list before it changes the current item to the one
    // chosen in it: the selection is put right once that is done.
    if (event->type() == QEvent::Hide)
        QMetaObject::invokeMethod(this, &CurrentItemAnnouncer::selectCurrentItem, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CurrentItemAnnouncer::announceChange()
{
    selectCurrentItem();
    const QString text = m_combo.currentText();
    QAccessibleTextUpdateEvent changed(&m_combo, 0, m_text, text);
    m_text = text;
    QAccessible::updateAccessibility(&changed);
}

void CurrentItemAnnouncer::selectCurrentItem()
{
    // An open list selects the item being browsed, as Qt has it.
    if (m_combo.view()->isVisible())
        return;
    QItemSelectionModel* selection = m_combo.view()->selectionModel();
    const QModelIndex current =
        m_combo.model()->index(m_combo.currentIndex(), m_combo.modelColumn(), m_combo.rootModelIndex());
    if (current.isValid())
        selection->select(current, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
}

} // namespace tessaloop
