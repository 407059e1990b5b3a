#pragma once

#include <QCollator>
#include <QFileInfoList>
#include <QStringList>

namespace tessaloop {

// The order in which a desktop file manager shows the names of a folder:
// letters without regard to case, runs of digits by their value ("Track 2"
// before "Track 10"). Names that this order finds equal ("a.mp3", "A.mp3")
// follow their characters, so every listing comes out the same.
class NameOrder {
public:
    NameOrder();

    void sort(QStringList& names) const;
    void sort(QFileInfoList& entries) const;

private:
    template <typename Item, typename NameOf>
    void sortBy(QList<Item>& items, NameOf nameOf) const;

    QCollator m_collator;
};

} // namespace tessaloop
