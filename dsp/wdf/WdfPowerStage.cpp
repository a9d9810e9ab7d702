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
    // The shunt is the load alone.
    clipper = CoupledSourceNetwork<double>::sharesOf (source, sourceBranch, sourceSide, load, load, clipperNetwork);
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
    state = {};
    state.limiterMean.reset();
}

float WdfPowerStage::getSagReadingDb() const noexcept
{
    return (float) (20.0 * std::log10 (state.supply));
}

namespace
{
// std::clamp, std::min, std::max and std::isfinite, and the same comparisons lane by lane.
double clampTo (double x, double low, double high) noexcept { return std::clamp (x, low, high); }
double smallerOf (double a, double b) noexcept { return std::min (a, b); }
double largerOf (double a, double b) noexcept { return std::max (a, b); }
double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }
double choose (bool condition, double ifTrue, double ifFalse) noexcept { return condition ? ifTrue : ifFalse; }

using math::Lanes2;
using math::lanes2;
Lanes2 clampTo (Lanes2 x, double low, double high) noexcept
{
    return x < lanes2 (low) ? lanes2 (low) : (lanes2 (high) < x ? lanes2 (high) : x);
}
Lanes2 smallerOf (Lanes2 a, double b) noexcept { return lanes2 (b) < a ? lanes2 (b) : a; }
Lanes2 largerOf (Lanes2 a, double b) noexcept { return a < lanes2 (b) ? lanes2 (b) : a; }
Lanes2 finiteOrZero (Lanes2 x) noexcept { return math::abs (x) <= lanes2 (1.7976931348623157e308) ? x : lanes2 (0.0); }
template <typename Mask>
Lanes2 choose (Mask condition, double ifTrue, double ifFalse) noexcept
{
    return condition ? lanes2 (ifTrue) : lanes2 (ifFalse);
}
} // namespace

template <typename Sample>
VELMORA_FORCE_INLINE Sample WdfPowerStage::step (LoopState<Sample>& s, const CoupledSourceNetwork<Sample>& network,
                                                 const wdft::DiodeConstants<Sample>& diodes, Sample x) const noexcept
{
    using std::abs;
    using math::abs;
    x = finiteOrZero (x);

    const auto supply = clampTo (1.0 - params.sagDepth * s.sagEnvelope, 0.55, 1.0);
    s.supply = supply;
    const auto limit = supply * params.headroom;
    // The two divisions by supply terms are taken as reciprocals here, off the feedback
    // loop's chain of dependent operations, which sets this stage's cost.
    const auto invSupply = 1.0 / supply;
    const auto limiterSlope = 2.2 / largerOf (limit, 0.2);

    // Less feedback above the presence corner lifts the treble.
    const auto presenceShelf = presenceHighPass.processWith (s.feedbackMemory, s.presenceWave);
    const auto presenceAmount = 0.65 * presence;
    const auto loop = ((1.0 + 0.65 * params.feedback) * params.drive * x
                       - 0.55 * params.feedback * (s.feedbackMemory - 0.55 * presenceAmount * presenceShelf))
                      * invSupply;
    const auto v = clampTo (loop, -16.0, 16.0);

    const auto sourceVoltage = v + 0.15 * params.expansion * v * abs (v) / (abs (v) + 1.0);
    const auto waves = network.reflectWithResistiveShunt (sourceVoltage, s.couplingWave);
    const auto fromDiodes = decltype (diodePair)::reflect (waves.towardsRoot, diodes);
    const auto clipped = network.scatterWithResistiveShunt (waves, fromDiodes, s.couplingWave);

    // Driven hard the limiter is the stage's sharpest corner; its mean over the sample step
    // keeps its harmonics from folding back.
    const auto limited = limit * s.limiterMean.next (clipped * limiterSlope);

    const auto banded = bandLowPass.processWith (bandHighPass.processWith (limited, s.bandHighWave), s.bandLowWave);

    const auto target = smallerOf (1.15 * abs (limited), 1.5);
    const auto c = choose (target > s.sagEnvelope, attackCoeff, releaseCoeff);
    s.sagEnvelope = (1.0 - c) * target + c * s.sagEnvelope;

    s.feedbackMemory = clampTo (banded, -3.0, 3.0);

    return finiteOrZero (params.outputLevel * dcHighPass.processWith (banded, s.dcWave));
}

double WdfPowerStage::processSample (double x) noexcept
{
    process (&x, 1);
    return x;
}

void WdfPowerStage::process (double* samples, size_t numSamples) noexcept
{
    const auto diodes = diodePair.constants();
    for (size_t n = 0; n < numSamples; ++n)
        samples[n] = step (state, clipper, diodes, samples[n]);
}

bool WdfPowerStage::sameCircuitAs (const WdfPowerStage& other) const noexcept
{
    // Everything the loop's coefficients are made of.
    const auto& o = other.params;
    return sampleRate == other.sampleRate && presence == other.presence && params.drive == o.drive
           && params.headroom == o.headroom && params.expansion == o.expansion && params.feedback == o.feedback
           && params.sagDepth == o.sagDepth && params.sagAttackMs == o.sagAttackMs
           && params.sagReleaseMs == o.sagReleaseMs && params.outputLowPassHz == o.outputLowPassHz
           && params.outputHighPassHz == o.outputHighPassHz && params.presenceHz == o.presenceHz
           && params.outputLevel == o.outputLevel;
}

void WdfPowerStage::processPair (WdfPowerStage& first, WdfPowerStage& second, double* firstSamples,
                                 double* secondSamples, size_t numSamples) noexcept
{
    if (! first.sameCircuitAs (second))
    {
        first.process (firstSamples, numSamples);
        second.process (secondSamples, numSamples);
        return;
    }

    // Both states side by side for the run, and back afterwards.
    auto& a = first.state;
    auto& b = second.state;
    LoopState<Lanes2> both { lanes2 (a.couplingWave, b.couplingWave),
                             lanes2 (a.sagEnvelope, b.sagEnvelope),
                             lanes2 (a.feedbackMemory, b.feedbackMemory),
                             lanes2 (a.supply, b.supply),
                             lanes2 (a.presenceWave, b.presenceWave),
                             lanes2 (a.bandHighWave, b.bandHighWave),
                             lanes2 (a.bandLowWave, b.bandLowWave),
                             lanes2 (a.dcWave, b.dcWave),
                             { lanes2 (a.limiterMean.previousInput, b.limiterMean.previousInput),
                               lanes2 (a.limiterMean.previousLogCosh, b.limiterMean.previousLogCosh) } };
    const CoupledSourceNetwork<Lanes2> network { lanes2 (first.clipper.sourceShare),
                                                 lanes2 (first.clipper.shuntResistorShare),
                                                 lanes2 (first.clipper.sourceSideShare) };
    const auto diodes = decltype (diodePair)::constants (first.diodePair, second.diodePair);
    for (size_t n = 0; n < numSamples; ++n)
    {
        const auto y = first.step (both, network, diodes, lanes2 (firstSamples[n], secondSamples[n]));
        firstSamples[n] = y[0];
        secondSamples[n] = y[1];
    }

    const auto part = [] (Lanes2 lanes, double& x, double& y)
    {
        x = lanes[0];
        y = lanes[1];
    };
    part (both.couplingWave, a.couplingWave, b.couplingWave);
    part (both.sagEnvelope, a.sagEnvelope, b.sagEnvelope);
    part (both.feedbackMemory, a.feedbackMemory, b.feedbackMemory);
    part (both.supply, a.supply, b.supply);
    part (both.presenceWave, a.presenceWave, b.presenceWave);
    part (both.bandHighWave, a.bandHighWave, b.bandHighWave);
    part (both.bandLowWave, a.bandLowWave, b.bandLowWave);
    part (both.dcWave, a.dcWave, b.dcWave);
    part (both.limiterMean.previousInput, a.limiterMean.previousInput, b.limiterMean.previousInput);
    part (both.limiterMean.previousLogCosh, a.limiterMean.previousLogCosh, b.limiterMean.previousLogCosh);
}
} // namespace amp_dsp::wdf
