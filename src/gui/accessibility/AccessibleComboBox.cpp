/*
 * Exposes a QComboBox to screen readers: its current text is offered both as the Value text and
 * through a read-only text interface, its popup list is its single child, and the "show menu" and
 * "press" actions both open that list. Every query reads the live combo through combo(), so
 * nothing is cached here; the constructor also hooks a CurrentItemAnnouncer onto the combo so that
 * item changes are told.
 */
#include "gui/accessibility/AccessibleComboBox.h"

#include "gui/accessibility/CurrentItemAnnouncer.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace tessaloop {

AccessibleComboBox::AccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox)
{
    // attachTo looks for an existing announcer first, so a second interface made for the same
    // combo adds none.
    CurrentItemAnnouncer::attachTo(*combo);
}

void* AccessibleComboBox::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleComboBox::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Value ? combo()->currentText() : QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // Expanded only while the popup view is shown.
    state.expanded = combo()->view()->isVisible();
    return state;
}

int AccessibleComboBox::childCount() const
{
    return 1;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    // Any index but 0 gives no child.
    return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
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

QString AccessibleComboBox::text(int startOffset, int endOffset) const
{
    // Offsets index the current text, so on "128 kbps" text(0, 3) gives "128"; mid clips a range
    // that runs past the end.
    return combo()->currentText().mid(startOffset, endOffset - startOffset);
}

int AccessibleComboBox::characterCount() const
{
    return int(combo()->currentText().size());
}

void AccessibleComboBox::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString AccessibleComboBox::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QComboBox* AccessibleComboBox::combo() const
{
    return static_cast<QComboBox*>(widget());
}

} // namespace tessaloop
