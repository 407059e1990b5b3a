/*
 * Keeps the path texts in a QStringList and wraps each change in the model's insert, remove, reset
 * or dataChanged notices so views follow. Public positions count from 1 and become rows by
 * subtracting one.
 */
#include "filelist/FileList.h"

namespace tessaloop {

FileList::FileList(QObject* parent) : QAbstractListModel(parent) {}

void FileList::append(const QString& text)
{
    // Position count()+1 is row count(), after the last entry.
    insertAt(count() + 1, text);
}

void FileList::appendAll(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    // One notice covers every new row: three texts added to five entries announce rows 5 to 7.
    beginInsertRows({}, count(), count() + int(texts.size()) - 1);
    m_texts.append(texts);
    endInsertRows();
}

void FileList::insertAt(int position, const QString& text)
{
    const int row = position - 1;
    beginInsertRows({}, row, row);
    m_texts.insert(row, text);
    endInsertRows();
}

void FileList::removeAt(int position)
{
    const int row = position - 1;
    beginRemoveRows({}, row, row);
    m_texts.removeAt(row);
    endRemoveRows();
}

void FileList::setTextAt(int position, const QString& text)
{
    m_texts[position - 1] = text;
    const QModelIndex changed = index(position - 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void FileList::clear()
{
    beginResetModel();
    m_texts.clear();
    endResetModel();
}

int FileList::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : count();
}

QVariant FileList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_texts.at(index.row());
    return {};
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnTitle();
    return {};
}

} // namespace tessaloop
