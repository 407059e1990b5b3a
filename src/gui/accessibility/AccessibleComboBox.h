#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tessaloop {

// A combo box named as other controls are (its accessible name, or the
// caption of the frame it stands in), its list of items its one child, its
// list opened by the "show menu" and "press" actions, as Qt's own combo box
// does. Its current item is read by every route a screen reader takes: as
// its value, as its text (the one route to a text that AT-SPI has under
// Qt 6.4 besides the name), and as its list's selected item; a change is
// told on each (CurrentItemAnnouncer).
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleComboBox(QComboBox* combo);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    // The text: the current item's, read-only, with no caret or selection.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* combo() const;
};

} // namespace tessaloop
