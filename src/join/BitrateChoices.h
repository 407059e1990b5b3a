#pragma once

#include <QStringList>

namespace tessaloop {

// The bitrate choices a join is given, in the order the window lists them:
// "Same bit rate as input file" first, then the rates from 320 down to 8
// kbps, each as "<digits> kbps".
const QStringList& bitrateItems();

} // namespace tessaloop
