#pragma once

#include <cmath>

namespace amp_dsp
{
/** The laws that turn the smoothed knobs (0..1) and the tremolo's cell level g into the
    gains connecting the clean engine's stages. */
namespace clean_laws
{
/** 0.1 at volume 0, 4.9 at volume 1, on an exponential curve. */
inline double volumeGain (double volume) noexcept
{
    return 0.1 + 4.8 * (std::pow (10.0, 1.55 * volume) - 1.0) / (std::pow (10.0, 1.55) - 1.0);
}

/** The bright path fades out as the volume comes up. */
inline double brightWeight (double volume) noexcept
{
    return 0.3 * (1.0 - volume) * (1.0 - volume);
}

inline double reverbMix (double reverb) noexcept { return 0.85 * reverb * reverb; }

/** Below this mix the tank is not run at all: it freezes. */
constexpr double reverbFreezeMix = 1.0e-5;

inline double tremoloLevel (double depth, double cellLevel) noexcept { return 1.0 - 0.82 * depth * cellLevel; }

inline double tremoloHeadroom (double depth, double cellLevel) noexcept { return 1.0 - 0.14 * depth * cellLevel; }
} // namespace clean_laws
} // namespace amp_dsp
