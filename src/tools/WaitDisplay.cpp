/*
 * Turns a tool's poll count into the waiting text and the bar's creep: barMoveAt picks the polls
 * at which the bar moves, and BarCreep gives the bar's value at each move.
 */
#include "tools/WaitDisplay.h"

#include <algorithm>
#include <cmath>

namespace tessaloop {

namespace {

constexpr int pollsPerMove = 150;

// Rounds under the default floating-point rounding mode: halves go to the
// even neighbour (2.5 gives 2, 3.5 gives 4).
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

BarCreep BarCreep::forProgress(int progressValue, int progressCount)
{
    const double share = 100.0 / std::max(1, progressCount);
    BarCreep creep;
    // With 4 files the share is 25, so the step rounds 2.5 to 2; from a value of 50 the target is
    // 73, and the moves give 50, 52, up to 72, then stop at 73.
    creep.step = roundHalfEven(share / 10.0);
    creep.target = roundHalfEven(share + progressValue - creep.step);
    return creep;
}

double BarCreep::valueAtMove(int move, int progressValue) const
{
    const double value = double(move) * step + progressValue;
    return value >= target ? double(target) : value;
}

QString waitingText(const QString& progressText, int waitTicks)
{
    const QString separator = progressText.isEmpty() ? QString() : QStringLiteral(", ");
    return progressText + separator + QStringLiteral("Please wait.. ")
        + QString::number(waitTicks - firstCounterPoll);
}

int barMoveAt(int waitTicks)
{
    const int sinceCounter = waitTicks - firstCounterPoll;
    return sinceCounter >= 0 && sinceCounter % pollsPerMove == 0 ? sinceCounter / pollsPerMove : -1;
}

} // namespace tessaloop
