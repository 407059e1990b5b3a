#pragma once

#include <QString>

#include <stdexcept>

namespace tessaloop {

// Thrown by a statement that fails; its description opens the ErrorReport.
class StepFailure : public std::runtime_error {
public:
    explicit StepFailure(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

[[noreturn]] inline void failStep(const QString& description)
{
    throw StepFailure(description);
}

} // namespace tessaloop
