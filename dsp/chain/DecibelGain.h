#pragma once

#include <cmath>

namespace amp_dsp
{
/** Level in dB to a linear gain; -100 dB and below are silence. */
inline float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}
} // namespace amp_dsp
