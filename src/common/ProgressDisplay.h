#pragma once

#include <QString>

namespace tessaloop {

// The progress bar as the join engine sees it: a value from 0 to 100 (a
// fraction; values above 100 may be asked for) and the text drawn on it.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;

    static QString restingText() { return QStringLiteral("Progress Bar"); }
};

} // namespace tessaloop
