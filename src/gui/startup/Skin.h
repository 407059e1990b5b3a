#pragma once

#include <QString>

class QWidget;

namespace tessaloop {

struct MainWindowControls;

// The skin file beside the program.
QString skinFilePath(const QString& programFolder);

// Without a skin file the window keeps its white backgrounds. With one, the
// window, option buttons and frames take the button-face colour and the file
// is applied to the window as a Qt style sheet; a file that cannot be read
// fails after the colours are set.
void applySkin(QWidget& window, const MainWindowControls& controls, const QString& programFolder);

} // namespace tessaloop
