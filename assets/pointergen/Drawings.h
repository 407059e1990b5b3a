#pragma once

#include <QImage>
#include <QPoint>

// The program's own pictures, drawn at any size from simple shapes.
QImage applicationIcon(int size);   // two tape loops joined into one
QImage handPointer();               // 32 x 32, pointing up
inline QPoint handPointerHotSpot() { return {10, 1}; }
QImage dragPointer();               // 32 x 32, a page with a plus sign
