/*
 * Wraps a QComboBox in a QAccessibleWidget: its current text is its value, its popup list view is
 * its one child, and the show-menu and press actions open that popup; other texts and actions go
 * to the base class.
 */
#include "gui/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace tessaloop {

AccessibleComboBox::AccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QString AccessibleComboBox::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Value ? combo()->currentText() : QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // Read from the view at each query, so it follows the popup as it opens and closes.
    state.expanded = combo()->view()->isVisible();
    return state;
}

int AccessibleComboBox::childCount() const
{
    return 1;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    // Only the interface whose object is the combo's own view gets 0; any other, null included,
    // gets -1.
    return child && child->object() == combo()->view() ? 0 : -1;
}

QStringList AccessibleComboBox::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleComboBox::doAction(const QString& action)
{
    if (action == showMenuAction() || action == pressAction())
        combo()->showPopup();
    else
        QAccessibleWidget::doAction(action);
}

QComboBox* AccessibleComboBox::combo() const
{
    // The constructor hands the combo to the base class, so this cast holds.
    return static_cast<QComboBox*>(widget());
}

} // namespace tessaloop
