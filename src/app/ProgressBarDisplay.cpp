#include "app/ProgressBarDisplay.h"

#include <QProgressBar>

#include <cmath>

namespace tessaloop {

ProgressBarDisplay::ProgressBarDisplay(QProgressBar& bar) : m_bar(bar)
{
    setText(restingText());
}

void ProgressBarDisplay::setValue(double value)
{
    m_value = value;
    const double shown = std::isfinite(value) ? std::clamp(std::round(value), 0.0, 100.0) : 0.0;
    m_bar.setValue(int(shown));
}

void ProgressBarDisplay::setText(const QString& text)
{
    m_text = text;
    // The bar's format expands "%p", "%v" and "%m"; a file name is shown as it is.
    QString format = text;
    format.replace(QLatin1Char('%'), QStringLiteral("%%"));
    m_bar.setFormat(format);
}

} // namespace tessaloop
