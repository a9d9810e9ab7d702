#include "dsp/engine/OpticalTremolo.h"
#include "dsp/UsableSampleRate.h"

#include <algorithm>
#include <cmath>

#include "dsp/wdf/elements/FastExpLog.h"

namespace amp_dsp
{
namespace
{
constexpr double twoPi = 6.28318530717958647692;
}

void OpticalTremolo::prepare (double newSampleRate) noexcept
{
    sampleRate = usableSampleRate (newSampleRate);
    optoAttackCoeff = std::exp (-1.0 / std::max (0.01 * sampleRate, 1.0));
    optoReleaseCoeff = std::exp (-1.0 / std::max (0.034 * sampleRate, 1.0));
    reset();
}

void OpticalTremolo::reset() noexcept
{
    tremPhase = 0.0;
    optoLevel = 0.0;
}

double OpticalTremolo::advance (double speed) noexcept
{
    const auto rateHz = 1.0 + 10.5 * speed * speed;
    tremPhase += twoPi * rateHz / sampleRate;
    if (tremPhase >= twoPi)
        tremPhase -= twoPi;

    // The exponent narrows the bright part of each cycle into a pulse.
    const auto lamp = wdft::fastPow ((1.0 - std::cos (tremPhase)) * 0.5, 1.35);
    const auto c = lamp > optoLevel ? optoAttackCoeff : optoReleaseCoeff;
    optoLevel = (1.0 - c) * lamp + c * optoLevel;
    return optoLevel;
}
} // namespace amp_dsp
