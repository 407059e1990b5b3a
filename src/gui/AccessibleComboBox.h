#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tessaloop {

// A combo box named as other controls are (its accessible name, or the
// caption of the frame it stands in), with its current item as its value,
// its list of items as its one child, and its list opened by the "show
// menu" and "press" actions, as Qt's own combo box does.
class AccessibleComboBox : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox* combo);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QComboBox* combo() const;
};

} // namespace tessaloop
