/*
 * Checks a list of inputs ahead of a join by starting the decoder in its check mode, writing every
 * path to its standard input, and reading the refusal lines it writes on its error output. The
 * process is run to the end while the caller's thread blocks, with no event loop. Refusals are
 * matched to the inputs by their place and sorted into list order.
 */
#include "tools/InputCheck.h"

#include "tools/DecoderReports.h"
#include "tools/ToolArguments.h"
#include "tools/ToolProblems.h"
#include "tools/ToolProcess.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

namespace tessaloop {

namespace {

QByteArray pathsForDecoder(const QStringList& inputs)
{
    QByteArray paths;
    for (const QString& input : inputs)
        paths += QFile::encodeName(input) + '\0';
    return paths;
}

QList<RefusedInput> refusalsIn(const QByteArray& reports, const QStringList& inputs)
{
    QList<RefusedInput> refused;
    for (const QByteArray& line : reports.split('\n')) {
        const std::optional<DecoderReport> report = DecoderReport::parse(line);
        // Only refusal lines whose place falls within the inputs are kept; every other report line
        // is ignored.
        if (report && report->refusedInput >= 0 && report->refusedInput < inputs.size())
            refused.append({report->refusedInput, failureReason(*report, inputs.at(report->refusedInput))});
    }
    // Sorting puts the result in list order, whatever order the decoder told the refusals in.
    std::sort(refused.begin(), refused.end(),
              [](const RefusedInput& a, const RefusedInput& b) { return a.place < b.place; });
    return refused;
}

} // namespace

QList<RefusedInput> checkInputs(const QString& decoderProgram, const QString& soxProgram,
                                const QStringList& inputs)
{
    if (inputs.isEmpty())
        return {};
    if (decoderProgram.isEmpty())
        return {{-1, missingDecoderProblem()}};
    QProcess decoder;
    decoder.setProgram(decoderProgram);
    decoder.setArguments(decoderCheckArguments(soxProgram));
    ToolProcess::prepare(decoder);
    decoder.start();
    // -1 means no time limit for the start, and the same holds for the finish below.
    if (!decoder.waitForStarted(-1))
        return {{-1, toolCannotStartProblem(decoderProgram, decoder.errorString())}};
    decoder.write(pathsForDecoder(inputs));
    decoder.closeWriteChannel();
    decoder.waitForFinished(-1);
    const QList<RefusedInput> refused = refusalsIn(decoder.readAllStandardError(), inputs);
    // A nonzero exit that came with refusals is the normal way a check reports them. A crash, or a
    // nonzero exit with no refusals, becomes a single entry at place -1.
    if (decoder.exitStatus() != QProcess::NormalExit || (decoder.exitCode() != 0 && refused.isEmpty()))
        return {{-1, QStringLiteral("The decoder stopped while it checked the files (it crashed or was killed).")}};
    return refused;
}

} // namespace tessaloop
