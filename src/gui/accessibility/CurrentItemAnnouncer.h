#pragma once

#include <QObject>

class QComboBox;

namespace tessaloop {

// Keeps what a screen reader is told of a combo box's current item in step
// with it. Its closed list selects the current item: Qt moves that list's
// selection only while it is open (a choice by keyboard or by the program
// left the old item selected), and leaves it on the last item browsed when
// the list closes without a choice. A change of the item is told as a change
// of the box's text, from the old item's to the new one's. Qt itself tells
// the new value, and the list its new selection.
class CurrentItemAnnouncer : public QObject {
    Q_OBJECT

public:
    // Once per combo box, living as long as it does.
    static void attachTo(QComboBox& combo);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CurrentItemAnnouncer(QComboBox& combo);
    void announceChange();
    void selectCurrentItem();

    QComboBox& m_combo;
    QString m_text;
};

} // namespace tessaloop
