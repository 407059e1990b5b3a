/*
 * Adapts a PlainTextProgressBar to ProgressDisplay, showing a clamped whole percentage while
 * keeping the exact value asked for.
 */
#include "gui/adapters/ProgressBarDisplay.h"

#include "gui/controls/PlainTextProgressBar.h"

#include <cmath>

namespace tessaloop {

ProgressBarDisplay::ProgressBarDisplay(PlainTextProgressBar& bar) : m_bar(bar)
{
    setText(restingText());
}

void ProgressBarDisplay::setValue(double value)
{
    m_value = value;
    // 42.6 shows 43, 150 shows 100, and -3 and NaN both show 0.
    const double shown = std::isfinite(value) ? std::clamp(std::round(value), 0.0, 100.0) : 0.0;
    m_bar.setValue(int(shown));
}

QString ProgressBarDisplay::text() const
{
    return m_bar.text();
}

void ProgressBarDisplay::setText(const QString& text)
{
    m_bar.setText(text);
}

} // namespace tessaloop
