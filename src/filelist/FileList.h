#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace tessaloop {

// The ordered list of input files: one path text per entry, in join order,
// duplicates allowed. Positions count from 1 to count(); views only show it.
class FileList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileList(QObject* parent = nullptr);

    int count() const { return int(m_texts.size()); }
    QString textAt(int position) const { return m_texts.at(position - 1); }
    const QStringList& texts() const { return m_texts; }
    bool contains(const QString& text) const { return m_texts.contains(text); }

    void append(const QString& text);
    // Appends many entries at once, in order.
    void appendAll(const QStringList& texts);
    void insertAt(int position, const QString& text);
    void removeAt(int position);
    void setTextAt(int position, const QString& text);
    void clear();

    static QString columnTitle() { return QStringLiteral("MP3 File(s)"); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_texts;
};

} // namespace tessaloop
