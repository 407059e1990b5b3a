#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <span>

namespace tessaloop {

// The stretch of a stream of bytes that is still needed, held in memory in
// chunks of equal size: bytes come at the end and go from the front, each
// counted from the stream's first byte, so that nothing held is ever moved.
// A chunk let go of is kept for the bytes to come: memory once touched is
// used again rather than handed back and faulted in afresh, and what is
// held never grows past the most held at once.
class HeldAudio {
public:
    static constexpr qsizetype chunkBytes = 1024 * 1024;

    // The stream's bytes held: [begin(), end()).
    qint64 begin() const { return m_begin; }
    qint64 end() const { return m_end; }
    qint64 heldBytes() const { return m_end - m_begin; }

    // Where the next bytes may be written, at most one chunk; commit() then
    // takes the bytes written there.
    std::span<char> space();
    void commit(qsizetype bytes);

    // The bytes from offset on, as far as one chunk holds them (at most
    // maxBytes); empty at the end or outside what is held.
    QByteArrayView bytesAt(qint64 offset, qint64 maxBytes) const;
    // The bytes [from, to) copied out, as far as they are held.
    QByteArray copy(qint64 from, qint64 to) const;

    // Lets go of what comes before offset (whole chunks only).
    void releaseBefore(qint64 offset);

private:
    qint64 chunkStart(qsizetype chunk) const { return m_chunksStart + chunk * chunkBytes; }

    QList<QByteArray> m_chunks; // all full but the last
    QList<QByteArray> m_spare;  // let go of, for the bytes to come
    qint64 m_chunksStart = 0;   // the stream offset of the first chunk's first byte
    qint64 m_begin = 0;
    qint64 m_end = 0;
};

} // namespace tessaloop
