/*
 * Keeps a moving window of a byte stream in fixed-size chunks addressed by stream offset. space()
 * and commit() add bytes at the end, bytesAt() and copy() read them without moving them, and
 * releaseBefore() drops whole chunks from the front into a spare list that space() draws from
 * first.
 */
#include "tools/encode/HeldAudio.h"

#include <algorithm>

namespace tessaloop {

std::span<char> HeldAudio::space()
{
    // Bytes already in the last chunk; with no chunks it counts as full, so a chunk is added. With
    // two chunks from offset 0 and m_end at 1.5 MiB, lastFill is 0.5 MiB and the free second half
    // is returned.
    const qint64 lastFill = m_chunks.isEmpty() ? chunkBytes : m_end - chunkStart(m_chunks.size() - 1);
    if (lastFill == chunkBytes) {
        // Left uninitialised, since only bytes written there and then committed are ever read.
        m_chunks.append(m_spare.isEmpty() ? QByteArray(chunkBytes, Qt::Uninitialized) : m_spare.takeLast());
        return {m_chunks.last().data(), std::size_t(chunkBytes)};
    }
    return {m_chunks.last().data() + lastFill, std::size_t(chunkBytes - lastFill)};
}

void HeldAudio::commit(qsizetype bytes)
{
    m_end += bytes;
}

QByteArrayView HeldAudio::bytesAt(qint64 offset, qint64 maxBytes) const
{
    if (offset < m_begin || offset >= m_end || maxBytes <= 0)
        return {};
    // Counted from m_chunksStart, not m_begin, because the first chunk may start before m_begin.
    // With m_chunksStart at 1 MiB, offset 2.25 MiB falls in chunk 1, 0.25 MiB in.
    const qsizetype chunk = qsizetype((offset - m_chunksStart) / chunkBytes);
    const qint64 inChunk = offset - chunkStart(chunk);
    const qint64 available = std::min(chunkStart(chunk) + chunkBytes, m_end) - offset;
    return QByteArrayView(m_chunks[chunk]).sliced(inChunk, std::min(available, maxBytes));
}

QByteArray HeldAudio::copy(qint64 from, qint64 to) const
{
    QByteArray bytes;
    // Each step reads only up to the end of one chunk, so a span across chunks is joined part by
    // part; bytes before m_begin are skipped.
    for (qint64 at = std::max(from, m_begin); at < std::min(to, m_end);) {
        const QByteArrayView part = bytesAt(at, to - at);
        bytes += part;
        at += part.size();
    }
    return bytes;
}

void HeldAudio::releaseBefore(qint64 offset)
{
    // Clamped so that begin never passes end.
    offset = std::min(offset, m_end);
    m_begin = std::max(m_begin, offset);
    // One chunk always stays so that space() has a last chunk to fill, and a chunk goes only once
    // the next one starts at or before m_begin.
    while (m_chunks.size() > 1 && chunkStart(1) <= m_begin) {
        m_spare.append(m_chunks.takeFirst());
        m_chunksStart += chunkBytes;
    }
}

} // namespace tessaloop
