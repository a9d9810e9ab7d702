/*
 * Sets up the power stage's coefficients and clipper shares, and keeps the loop state between
 * samples. The element tree is used for its values only: its shares are taken once per rate, and
 * the step then works on them and the filters' coefficients. Parameter changes leave the signal
 * state alone; prepare clears it.
 */
#include "dsp/wdf/WdfPowerStage.h"
#include "dsp/UsableSampleRate.h"
#include "dsp/math/CompilerAttributes.h"


#include <algorithm>
#include <cmath>

namespace amp_dsp::wdf
{
namespace
{
// The share of the old envelope kept per sample: 10 ms at 48 kHz is 480 samples, so e^(-1/480),
// about 0.998. Times under one sample count as one, which gives 0.37 at the least.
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
    dcHighPass.setCutoff (Params::dcBlockerHz, 100000.0);
    attackCoeff = onePoleCoefficient (params.sagAttackMs, sampleRate);
    releaseCoeff = onePoleCoefficient (params.sagReleaseMs, sampleRate);
}

void WdfPowerStage::prepare (double newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);
    // The capacitor's port resistance follows the rate, so the shares are taken after it.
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
    // The step clamps supply to 0.55..1 and a reset makes it 1, so the logarithm stays finite; 0.7
    // reads about -3.1 dB.
    return (float) (20.0 * std::log10 (state.supply));
}

double WdfPowerStage::processSample (double x) noexcept
{
    auto s = state;
    const auto y = step (s, clipper, diodePair.constants(), x);
    state = s;
    return y;
}

bool WdfPowerStage::sameCircuitAs (const WdfPowerStage& other) const noexcept
{
    // Everything the loop's coefficients are made of.
    const auto& o = other.params;
    // A parameter newly used in step must be compared here too, or the second lane would run on
    // the first stage's value.
    return sampleRate == other.sampleRate && presence == other.presence && params.drive == o.drive
           && params.headroom == o.headroom && params.expansion == o.expansion && params.feedback == o.feedback
           && params.sagDepth == o.sagDepth && params.sagAttackMs == o.sagAttackMs
           && params.sagReleaseMs == o.sagReleaseMs && params.outputLowPassHz == o.outputLowPassHz
           && params.outputHighPassHz == o.outputHighPassHz && params.presenceHz == o.presenceHz
           && params.outputLevel == o.outputLevel;
}

} // namespace amp_dsp::wdf
