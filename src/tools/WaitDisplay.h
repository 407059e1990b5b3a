#pragma once

#include <QString>

namespace tessaloop {

// How the bar creeps while a tool runs: a tenth of one file's share per move,
// stopping one move short of the end of the current file's share.
struct BarCreep {
    int step = 0;
    int target = 0;

    // Both rounded to the nearest whole number, halves to the even neighbour.
    static BarCreep forProgress(int progressValue, int progressCount);

    // The bar's value at the given move (0, 1, 2, ...).
    double valueAtMove(int move, int progressValue) const;
};

// The counter shown from the 50th poll on.
QString waitingText(const QString& progressText, int waitTicks);

// The bar moves at polls 50, 200, 350, ...: gives the move's number (0, 1,
// 2, ...) at those polls and -1 at every other.
int barMoveAt(int waitTicks);

inline constexpr int firstCounterPoll = 50;

} // namespace tessaloop
