#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop {

class CommandRunner;

// sox's sequence mode re-opens its output, losing what it wrote, when the
// sample rate or channel count changes between inputs. Mixed inputs are
// therefore first brought to the output's format in the join's private
// folder; inputs that already share one format are joined as they are.
class InputFormats {
public:
    InputFormats(CommandRunner& runner, QString soxProgram);

    // The files for the join, in list order: the inputs themselves, or, when
    // their formats differ, 48000 Hz stereo copies of those not already so.
    // nullopt when a conversion failed.
    std::optional<QStringList> uniformInputs(const QStringList& inputs, const QString& workFolder);

    // True when every (rate, channels) pair is the same; also when the
    // lists do not describe every input (the join then reports the fault).
    static bool sharesOneFormat(const QStringList& rates, const QStringList& channels, int inputCount);

private:
    QStringList infoLines(const QString& option, const QStringList& inputs);

    CommandRunner& m_runner;
    QString m_soxProgram;
};

} // namespace tessaloop
