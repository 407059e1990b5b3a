#pragma once

#include <QProgressBar>

namespace tessaloop {

// A progress bar that draws its text as given: no "%p" / "%v" / "%m"
// expansion, so a file name with "%" in it shows unchanged.
class PlainTextProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    QString text() const override { return m_text; }
    void setText(const QString& text);

private:
    QString m_text;
};

} // namespace tessaloop
