#pragma once

#include <QList>
#include <QStringList>

namespace tessaloop {

// The kbps values a join offers, lowest first.
const QList<int>& offeredKbps();

// The bitrate choices a join is given, in the order the window lists them:
// "Same bit rate as input file" first, then the offered rates from the
// highest down, each as "<digits> kbps".
const QStringList& bitrateItems();

// True for a bitrate a join can encode at, as sox takes it after "-C": a
// whole number of kbps.
bool isBitrate(const QString& text);

} // namespace tessaloop
