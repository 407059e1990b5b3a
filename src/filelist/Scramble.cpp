/*
 * Adds each UTF-8 byte of a text to the key's Latin-1 byte at the same place and keeps the sums as
 * Latin-1 characters; unscrambling subtracts and reads the bytes back as UTF-8.
 */
#include "filelist/Scramble.h"

#include <QByteArray>

namespace tessaloop {

namespace {

// Combines every byte with the key byte at its place, the key repeating.
template <typename Combine>
QByteArray combineWithKey(const QByteArray& bytes, const QByteArray& key, Combine combine)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int c = static_cast<unsigned char>(bytes[i]);
        // The key repeats through i modulo its length.
        const int k = key.isEmpty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
        out[i] = static_cast<char>(combine(c, k));
    }
    return out;
}

} // namespace

QString scrambleText(const QString& text, const QString& key)
{
    return QString::fromLatin1(combineWithKey(text.toUtf8(), key.toLatin1(), [](int c, int k) {
        const int v = c + k;
        // Sums wrap at 255, not 256: c=200, k=100 gives 300, kept as 45; unscrambling gives 45-100
        // = -55, plus 255 = 200.
        return v > 255 ? v - 255 : v;
    }));
}

QString unscrambleText(const QString& scrambled, const QString& key)
{
    return QString::fromUtf8(combineWithKey(scrambled.toLatin1(), key.toLatin1(), [](int c, int k) {
        const int v = c - k;
        return v < 1 ? v + 255 : v;
    }));
}

} // namespace tessaloop
