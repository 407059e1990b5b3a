/*
 * Ensures that the files given to sox's join share one sample rate and channel count. It asks sox
 * for every input's rate and channels and keeps the list as it is when they all agree. Otherwise
 * it converts each input that is not already in the output format into the work folder.
 */
#include "join/InputFormats.h"

#include "common/Paths.h"
#include "join/CommandRunner.h"
#include "join/ToolArguments.h"

namespace tessaloop {

InputFormats::InputFormats(CommandRunner& runner, QString soxProgram)
    : m_runner(runner), m_soxProgram(std::move(soxProgram))
{
}

std::optional<QStringList> InputFormats::uniformInputs(const QStringList& inputs,
                                                       const QString& workFolder)
{
    // Each query hands every input to one sox call and expects one output line per input, in list
    // order; the index i below relies on that.
    const QStringList rates = infoLines(QStringLiteral("-r"), inputs);
    const QStringList channels = infoLines(QStringLiteral("-c"), inputs);
    // Inputs that share one format pass unchanged even when it is not the output's; only a mix is
    // converted, and then any input already in the output format is kept as it is.
    if (sharesOneFormat(rates, channels, int(inputs.size())))
        return inputs;

    const QString outputRate = QString::number(outputSampleRate);
    const QString outputChannelCount = QString::number(outputChannels);
    QStringList uniform;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (rates[i] == outputRate && channels[i] == outputChannelCount) {
            uniform << inputs[i];
            continue;
        }
        // Copies are numbered from 1 by list position, so the third input becomes input-3.wav; an
        // empty work folder or one failed conversion gives up the whole list.
        const QString converted = JoinPath(workFolder, QStringLiteral("input-%1.wav").arg(i + 1));
        if (workFolder.isEmpty()
            || !m_runner.runAndWait(m_soxProgram, conversionArguments(inputs[i], converted)).succeeded())
            return std::nullopt;
        uniform << converted;
    }
    return uniform;
}

bool InputFormats::sharesOneFormat(const QStringList& rates, const QStringList& channels,
                                   int inputCount)
{
    if (rates.size() != inputCount || channels.size() != inputCount)
        return true;
    for (int i = 1; i < inputCount; ++i) {
        if (rates[i] != rates[0] || channels[i] != channels[0])
            return false;
    }
    return true;
}

QStringList InputFormats::infoLines(const QString& option, const QStringList& inputs)
{
    const RunResult result = m_runner.runAndWait(m_soxProgram, inputInfoArguments(option, inputs));
    return result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace tessaloop
