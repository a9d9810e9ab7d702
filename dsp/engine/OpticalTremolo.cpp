#include "dsp/engine/OpticalTremolo.h"
#include "dsp/UsableSampleRate.h"

#include <algorithm>
#include <cmath>

#include "dsp/math/Estrin.h"
#include "dsp/math/FastExpLog.h"
#include "dsp/math/MathConstants.h"

namespace amp_dsp
{
namespace
{
using math::pi;
using math::twoPi;

/** sin x for x in [0, pi): mirrored into [0, pi/2], then its Taylor series to x^21, whose
    truncation error there is below 2e-18. Inline and branch-light, where the library's
    cos is a call with a general range reduction, once per frame. */
template <typename Sample>
Sample sineOfHalfTurn (Sample x) noexcept
{
    const Sample r = x < 0.5 * pi ? x : pi - x;
    // sin r / r = sum of c_k u^k, u = -r^2, c_k = 1 / (2k + 1)!, k = 0..10, in Estrin's
    // scheme, so that the chain of dependent operations is short.
    return r * math::estrin<11> (-(r * r), [] (size_t k) { return math::inverseFactorials[2 * k + 1]; });
}
} // namespace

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
    double level;
    advance (&speed, &level, 1);
    return level;
}

void OpticalTremolo::turnPhase (const double* speeds, double* phases, size_t numFrames) noexcept
{
    // The phase is carried in a local: through the member, every frame's step would wait
    // for its store and reload (the output may alias it, for all the compiler knows).
    // A speed at rest gives the same step every frame: its division is done once.
    if (numFrames == 0)
        return;
    const auto stepAt = [this] (double speed)
    {
        const auto rateHz = 1.0 + 10.5 * speed * speed;
        return twoPi * rateHz / sampleRate;
    };
    auto phase = tremPhase;
    auto stepSpeed = speeds[0];
    auto step = stepAt (stepSpeed);
    for (size_t n = 0; n < numFrames; ++n)
    {
        if (speeds[n] != stepSpeed)
        {
            stepSpeed = speeds[n];
            step = stepAt (stepSpeed);
        }
        phase += step;
        if (phase >= twoPi)
            phase -= twoPi;
        phases[n] = phase;
    }
    tremPhase = phase;
}

void OpticalTremolo::advanceDark (const double* speeds, double* cellLevels, size_t numFrames) noexcept
{
    turnPhase (speeds, cellLevels, numFrames);
    // A dark cell at rest stays at exactly 0.
    if (optoLevel == 0.0)
    {
        std::fill_n (cellLevels, numFrames, 0.0);
        return;
    }
    followLamps (cellLevels, numFrames, [] (double) { return 0.0; });
}

void OpticalTremolo::advance (const double* speeds, double* cellLevels, size_t numFrames) noexcept
{
    turnPhase (speeds, cellLevels, numFrames);

    // The exponent narrows the bright part of each cycle into a pulse. (1 - cos p) / 2 is
    // taken as sin^2 (p / 2), which also keeps its precision near p = 0. Two frames at a
    // time, side by side in two lanes.
    const auto lamp = [] (auto phase)
    {
        const auto halfPhaseSine = sineOfHalfTurn (0.5 * phase);
        return math::fastPow (halfPhaseSine * halfPhaseSine, 1.35);
    };
    math::applyTwoAtATime (cellLevels, numFrames, lamp);

    followLamps (cellLevels, numFrames, [] (double brightness) { return brightness; });
}
} // namespace amp_dsp
