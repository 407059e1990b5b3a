#pragma once

#include "join/InputTags.h"
#include "join/JoinedInput.h"

#include <QList>
#include <QStringList>

namespace tessaloop {

struct Chapter {
    QString title;
    quint32 startMs = 0;
    quint32 endMs = 0;
};

// What the joined file's tag says: the tags that the inputs share, each
// from the first input that has it, with that album as the title; and one
// chapter per input.
struct JoinedTagContent {
    InputTags tags;
    QList<Chapter> chapters;
};

// From every input's tags: an input without a title gives its chapter its
// file name.
JoinedTagContent joinedTagContent(const QList<JoinedInput>& inputs, bool withChapters);

// Each input's place in the joined audio. The bounds are the running sums
// of the sample counts, each turned into milliseconds once, so that every
// chapter ends exactly where the next begins.
QList<Chapter> chaptersOf(const QList<JoinedInput>& inputs, const QStringList& titles);

} // namespace tessaloop
