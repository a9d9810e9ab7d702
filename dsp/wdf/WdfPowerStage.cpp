#include "dsp/wdf/WdfPowerStage.h"
#include "dsp/UsableSampleRate.h"
#include "dsp/math/CompilerAttributes.h"


#include <algorithm>
#include <cmath>

namespace amp_dsp::wdf
{
namespace
{
double onePoleCoefficient (double timeMs, double sampleRate) noexcept
{
    return std::exp (-1.0 / std::max (timeMs * 0.001 * sampleRate, 1.0));
}
} // namespace

WdfPowerStage::WdfPowerStage()
{
    updateFilters();
    updateClipperShares();
}

void WdfPowerStage::updateClipperShares() noexcept
{
    // As the adaptors compute their own port shares; the shunt is the load alone.
    clipper.sourceShare = source.wdf.R / sourceBranch.wdf.R;
    clipper.shuntResistorShare = 1.0;
    clipper.sourceSideShare = sourceSide.wdf.G / clipperNetwork.wdf.G;
}

void WdfPowerStage::setParams (const Params& newParams)
{
    params = newParams;
    updateFilters();
}

void WdfPowerStage::updateFilters()
{
    bandLowPass.setCutoff (params.outputLowPassHz, 10000.0);
    bandHighPass.setCutoff (params.outputHighPassHz, 100000.0);
    presenceHighPass.setCutoff (params.presenceHz, 100000.0);
    dcHighPass.setCutoff (12.0, 100000.0);
    attackCoeff = onePoleCoefficient (params.sagAttackMs, sampleRate);
    releaseCoeff = onePoleCoefficient (params.sagReleaseMs, sampleRate);
}

void WdfPowerStage::prepare (double newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);
    capacitor.prepare (sampleRate);
    updateClipperShares();
    bandLowPass.prepare (sampleRate);
    bandHighPass.prepare (sampleRate);
    presenceHighPass.prepare (sampleRate);
    dcHighPass.prepare (sampleRate);
    updateFilters();
    reset();
}

void WdfPowerStage::reset() noexcept
{
    couplingWave = 0.0;
    bandLowPass.reset();
    bandHighPass.reset();
    presenceHighPass.reset();
    dcHighPass.reset();
    sagEnvelope = 0.0;
    feedbackMemory = 0.0;
    limiterMean.reset();
    lastSupplyFactor = 1.0;
}

float WdfPowerStage::getSagReadingDb() const noexcept
{
    return (float) (20.0 * std::log10 (lastSupplyFactor));
}

// The steps are forced inline so that processPair sees both channels' loops in one body.
VELMORA_FORCE_INLINE WdfPowerStage::ClipperFeed WdfPowerStage::feedClipper (double x) noexcept
{
    if (! std::isfinite (x))
        x = 0.0;

    const auto supply = std::clamp (1.0 - params.sagDepth * sagEnvelope, 0.55, 1.0);
    lastSupplyFactor = supply;
    const auto limit = supply * params.headroom;
    // The two divisions by supply terms are taken as reciprocals here, off the feedback
    // loop's chain of dependent operations, which sets this stage's cost.
    const auto invSupply = 1.0 / supply;
    const auto limiterSlope = 2.2 / std::max (limit, 0.2);

    // Less feedback above the presence corner lifts the treble.
    const auto presenceShelf = presenceHighPass.processSample (feedbackMemory);
    const auto presenceAmount = 0.65 * presence;
    const auto loop = ((1.0 + 0.65 * params.feedback) * params.drive * x
                       - 0.55 * params.feedback * (feedbackMemory - 0.55 * presenceAmount * presenceShelf))
                      * invSupply;
    const auto v = std::clamp (loop, -16.0, 16.0);

    const auto sourceVoltage = v + 0.15 * params.expansion * v * std::abs (v) / (std::abs (v) + 1.0);
    const auto waves = clipper.reflectWithResistiveShunt (sourceVoltage, couplingWave);
    diodePair.incident (waves.towardsRoot);
    return { limit, limiterSlope, waves };
}

VELMORA_FORCE_INLINE double WdfPowerStage::finishFromClipper (const ClipperFeed& feed,
                                                                                double fromDiodes) noexcept
{
    const auto clipped = clipper.scatterWithResistiveShunt (feed.waves, fromDiodes, couplingWave);

    // Driven hard the limiter is the stage's sharpest corner; its mean over the sample step
    // keeps its harmonics from folding back.
    const auto limited = feed.limit * limiterMean.next (clipped * feed.limiterSlope);

    const auto banded = bandLowPass.processSample (bandHighPass.processSample (limited));

    const auto target = std::min (1.15 * std::abs (limited), 1.5);
    const auto c = target > sagEnvelope ? attackCoeff : releaseCoeff;
    sagEnvelope = (1.0 - c) * target + c * sagEnvelope;

    feedbackMemory = std::clamp (banded, -3.0, 3.0);

    const auto y = params.outputLevel * dcHighPass.processSample (banded);
    return std::isfinite (y) ? y : 0.0;
}

VELMORA_FORCE_INLINE double WdfPowerStage::step (double x) noexcept
{
    const auto feed = feedClipper (x);
    return finishFromClipper (feed, diodePair.reflected());
}

double WdfPowerStage::processSample (double x) noexcept { return step (x); }

void WdfPowerStage::processPair (WdfPowerStage& first, WdfPowerStage& second, double* firstSamples,
                                 double* secondSamples, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto firstFeed = first.feedClipper (firstSamples[i]);
        const auto secondFeed = second.feedClipper (secondSamples[i]);
        const auto fromDiodes = decltype (diodePair)::reflectPair (
            first.diodePair, second.diodePair, math::lanes2 (firstFeed.waves.towardsRoot, secondFeed.waves.towardsRoot));
        firstSamples[i] = first.finishFromClipper (firstFeed, fromDiodes[0]);
        secondSamples[i] = second.finishFromClipper (secondFeed, fromDiodes[1]);
    }
}
} // namespace amp_dsp::wdf
