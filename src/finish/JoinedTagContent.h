#pragma once

#include "tools/InputTags.h"
#include "tools/JoinedInput.h"

#include <QList>
#include <QStringList>

namespace tessaloop {

struct Chapter {
    QString title;
    quint32 startMs = 0;
    quint32 endMs = 0;
};

// ReplayGain as players read it: the gain that brings the audio to -18 LUFS
// ("-3.25 dB") and its peak, linear ("0.988553").
struct ReplayGain {
    QString gain;
    QString peak;
};

// What the joined file's tag says: the tags that the inputs share, each
// from the first input that has it, with that album as the title; one
// chapter per input; and the ReplayGain of the whole.
struct JoinedTagContent {
    InputTags tags;
    QList<Chapter> chapters;
    std::optional<ReplayGain> replayGain;
};

// From every input's tags: an input without a title gives its chapter its
// file name. Audio too quiet to measure has no ReplayGain.
JoinedTagContent joinedTagContent(const QList<JoinedInput>& inputs, bool withChapters,
                                  const std::optional<JoinedLoudness>& loudness = std::nullopt);

// The ReplayGain of audio of that loudness, reference -18 LUFS.
std::optional<ReplayGain> replayGainOf(const JoinedLoudness& loudness);

// Each input's place in the joined audio. The bounds are the running sums
// of the sample counts, each turned into milliseconds once, so that every
// chapter ends exactly where the next begins.
QList<Chapter> chaptersOf(const QList<JoinedInput>& inputs, const QStringList& titles);

} // namespace tessaloop
