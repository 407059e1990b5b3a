#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

// Windows icon (.ico) and cursor (.cur) files: a directory of 32-bit
// pictures, each stored as a bottom-up BGRA bitmap with its AND mask.
QByteArray iconFileBytes(const QList<QImage>& pictures);
QByteArray cursorFileBytes(const QImage& picture, QPoint hotSpot);
