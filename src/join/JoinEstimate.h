#pragma once

#include "tools/JoinProgress.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tessaloop {

// What a join's figures say about the whole of it: how long the joined
// audio will be, how fast it is joined and when it will be done. The length
// of an input is known once the decoder has it in hand; the inputs after it
// are reckoned at the seconds per byte of those known so far, by their
// sizes on the disk.
class JoinEstimate {
public:
    // The sizes of the inputs in join order, in bytes; empty when unknown.
    JoinEstimate(qsizetype inputCount, QList<qint64> inputSizes);

    void update(const JoinProgress& progress, double secondsElapsed);

    double secondsElapsed() const { return m_secondsElapsed; }
    double secondsJoined() const { return m_progress.secondsJoined; }
    // The length of the joined audio; none until some length is known.
    std::optional<double> wholeSeconds() const;
    // The length holds no guess: every input's length is known.
    bool wholeIsKnown() const;
    // Seconds of audio joined per second; none until a second has passed.
    std::optional<double> speed() const;
    std::optional<double> secondsLeft() const;
    // From 0 to 1: by the audio once its length is reckoned, else by the
    // inputs done.
    double shareDone() const;

private:
    // The bytes of the inputs before each, and of all at the end; empty when
    // the sizes are unknown.
    QList<qint64> m_bytesBefore;
    qsizetype m_inputCount;
    JoinProgress m_progress;
    double m_secondsElapsed = 0;
};

// The inputs' sizes on the disk, in join order, as JoinEstimate takes them:
// a stat of each, which never opens or reads a file.
QList<qint64> inputSizes(const QStringList& inputs);

} // namespace tessaloop
