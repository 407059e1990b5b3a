#pragma once

#include <QProgressBar>

namespace tessaloop {

// A progress bar that draws its text as given: no "%p" / "%v" / "%m"
// expansion, so a file name with "%" in it shows unchanged. The text is
// drawn on one line; one too wide for the bar loses its middle ("Processing:
// /home/…/Track 12.mp3"), and the bar's tooltip and accessible description
// hold all of it, an open tooltip following the text as it changes. text()
// is always the whole text.
class PlainTextProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    QString text() const override { return m_text; }
    void setText(const QString& text);

protected:
    bool event(QEvent* event) override;
    void initStyleOption(QStyleOptionProgressBar* option) const override;

private:
    int textWidth(const QStyleOptionProgressBar& option) const;

    QString m_text;
    QPoint m_toolTipAt;
};

} // namespace tessaloop
