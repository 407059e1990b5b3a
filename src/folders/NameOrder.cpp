#include "folders/NameOrder.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace tessaloop {

namespace {

// The "C" locale compares character codes and ignores the numeric mode; a
// session without a locale still gets the file manager's order.
QLocale collationLocale()
{
    const QLocale system;
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}

} // namespace

NameOrder::NameOrder() : m_collator(collationLocale())
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void NameOrder::sort(QStringList& names) const
{
    sortBy(names, [](const QString& name) -> const QString& { return name; });
}

void NameOrder::sort(QFileInfoList& entries) const
{
    sortBy(entries, [](const QFileInfo& entry) { return entry.fileName(); });
}

// Each name's key is made once; comparing two keys is then cheap, which
// matters in folders of thousands of files.
template <typename Item, typename NameOf>
void NameOrder::sortBy(QList<Item>& items, NameOf nameOf) const
{
    if (items.size() < 2)
        return;
    struct Keyed {
        QCollatorSortKey key;
        QString name;
        Item item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(items.size()));
    for (Item& item : items) {
        QString name = nameOf(item);
        keyed.push_back({m_collator.sortKey(name), std::move(name), std::move(item)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[std::size_t(i)].item);
}

} // namespace tessaloop
