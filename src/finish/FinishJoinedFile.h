#pragma once

#include "common/JoinOptions.h"
#include "tools/JoinedInput.h"

#include <QList>
#include <QString>

namespace tessaloop {

// Turns what sox encoded for a join into the joined file, in the same
// file. In front of the encoded frames it puts
//   the ID3v2.3 tag: artist, album, album artist, year, genre, composer and
//     cover from the first input that has each, the album as title, one
//     chapter per input, ReplayGain from the loudness;
//   LAME's Info frame: frame and byte counts, seek table, encoder delay and
//     padding, so that players play exactly the joined audio.
// inputs are the join's entries in list order with their sample counts,
// which must add up to what sox was given. Returns an empty text on
// success, else a plain sentence why not (the system's own words for a
// full disk). Encoded audio that is not all there is found before anything
// is written; after a failure to write, the file is no longer whole and is
// the caller's to discard. Keeps no state: any thread may call it.
// Of the options, chapters says whether there is a chapter per input (the
// other tags come either way); loudness is of all the joined audio, for its
// ReplayGain (none writes none).
QString finishJoinedFile(const QString& encodedPath, const QList<JoinedInput>& inputs,
                         const JoinOptions& options = {},
                         const std::optional<JoinedLoudness>& loudness = std::nullopt);

} // namespace tessaloop
