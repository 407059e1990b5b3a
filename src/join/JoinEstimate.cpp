/*
 * Estimates the whole join from the latest progress figures. The constructor turns the input sizes
 * into running byte totals. update stores the latest progress, and the other methods derive
 * length, speed, time left and share done from it on each call.
 */
#include "join/JoinEstimate.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace tessaloop {

namespace {

// Speed measured over less than this is mostly the tools starting.
constexpr double shortestMeasure = 1.0;

} // namespace

JoinEstimate::JoinEstimate(qsizetype inputCount, QList<qint64> inputSizes)
    : m_inputCount(inputCount)
{
    // Sizes that do not match the input count leave m_bytesBefore empty, so every estimate falls
    // back to counting inputs.
    if (inputSizes.size() != m_inputCount)
        return;
    m_bytesBefore.append(0);
    // Sizes 10, 20, 30 give 0, 10, 30, 60: the bytes before each input, then the total.
    std::partial_sum(inputSizes.begin(), inputSizes.end(), std::back_inserter(m_bytesBefore));
}

void JoinEstimate::update(const JoinProgress& progress, double secondsElapsed)
{
    m_progress = progress;
    m_secondsElapsed = secondsElapsed;
}

bool JoinEstimate::wholeIsKnown() const
{
    return m_progress.input == m_inputCount - 1 && m_progress.secondsInHand > 0;
}

std::optional<double> JoinEstimate::wholeSeconds() const
{
    const bool inHandKnown = m_progress.secondsInHand > 0;
    const double secondsKnown = m_progress.secondsBefore + m_progress.secondsInHand;
    if (wholeIsKnown())
        return secondsKnown;
    if (m_bytesBefore.isEmpty())
        return std::nullopt;
    // With input 1 in hand, 100 seconds before it and 150 in hand over sizes 10, 20, 30:
    // secondsKnown 250 and bytesKnown 30 give 250 × 60 / 30 = 500 seconds. At input 0 with nothing
    // in hand, bytesKnown is 0 and there is no estimate.
    const qint64 bytesKnown = m_bytesBefore.value(m_progress.input + (inHandKnown ? 1 : 0), m_bytesBefore.last());
    const qint64 bytesAll = m_bytesBefore.last();
    if (bytesKnown <= 0 || secondsKnown <= 0)
        return std::nullopt;
    // The estimate never falls below what is already joined.
    return std::max(secondsKnown * double(bytesAll) / double(bytesKnown), m_progress.secondsJoined);
}

std::optional<double> JoinEstimate::speed() const
{
    // Under one second elapsed, or before any audio is joined, there is no speed.
    if (m_secondsElapsed < shortestMeasure || m_progress.secondsJoined <= 0)
        return std::nullopt;
    return m_progress.secondsJoined / m_secondsElapsed;
}

std::optional<double> JoinEstimate::secondsLeft() const
{
    const std::optional<double> whole = wholeSeconds();
    const std::optional<double> perSecond = speed();
    if (!whole || !perSecond)
        return std::nullopt;
    return (*whole - m_progress.secondsJoined) / *perSecond;
}

double JoinEstimate::shareDone() const
{
    if (const std::optional<double> whole = wholeSeconds(); whole && *whole > 0)
        return std::clamp(m_progress.secondsJoined / *whole, 0.0, 1.0);
    if (m_inputCount <= 0)
        return 0;
    // Without a length, input 1 half done of 3 inputs gives (1 + 0.5) / 3 = 0.5.
    return std::clamp((double(m_progress.input) + m_progress.inputDone) / double(m_inputCount), 0.0, 1.0);
}

QList<qint64> inputSizes(const QStringList& inputs)
{
    QList<qint64> sizes;
    sizes.reserve(inputs.size());
    for (const QString& input : inputs)
        sizes.append(QFileInfo(input).size());
    return sizes;
}

} // namespace tessaloop
