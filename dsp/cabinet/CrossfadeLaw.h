#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace amp_dsp
{
/** The weight of the incoming IR `t` of the way (0 to 1) through an engine crossfade; the
    outgoing IR's weight is `crossfadeWeight (1 - t)`.

    The same guitar through two cabinets gives strongly correlated signals: on a guitar DI
    the stock cabinets' outputs correlate by 0.5 to 0.8 over 20 ms, a cabinet with itself (a
    restore) by 1. Weights whose squares sum to one (equal power) then swell by up to 3 dB
    halfway; weights that sum to one (equal gain) dip by up to 1.2 dB for the least
    correlated pair. A raised cosine divided by its 1.1-norm lies between the two, where the
    level error halfway is about as large at a correlation of 0.5 as at 1. */
inline float crossfadeWeight (float t) noexcept
{
    constexpr double norm = 1.1;
    const auto incoming = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (double) t);
    const auto outgoing = 1.0 - incoming;
    return (float) (incoming / std::pow (std::pow (incoming, norm) + std::pow (outgoing, norm), 1.0 / norm));
}
} // namespace amp_dsp
