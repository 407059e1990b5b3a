#pragma once

#include <QPixmap>

namespace tessaloop {

// The 32 x 32 pictures of "Move Up" and "Move Down": a filled arrow.
QPixmap upArrowPicture();
QPixmap downArrowPicture();

} // namespace tessaloop
