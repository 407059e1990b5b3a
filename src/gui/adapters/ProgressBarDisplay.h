#pragma once

#include "common/ProgressDisplay.h"

namespace tessaloop {

class PlainTextProgressBar;

// progressBar as the join sees it. The bar takes whole numbers from 0 to
// 100; the fraction asked for is kept so that a join reading the value back
// gets what it set.
class ProgressBarDisplay : public ProgressDisplay {
public:
    explicit ProgressBarDisplay(PlainTextProgressBar& bar);

    double value() const override { return m_value; }
    void setValue(double value) override;
    QString text() const override;
    void setText(const QString& text) override;

private:
    PlainTextProgressBar& m_bar;
    double m_value = 0;
};

} // namespace tessaloop
