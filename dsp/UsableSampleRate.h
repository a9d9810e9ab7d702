#pragma once

namespace amp_dsp
{
/** Every stage guards itself against a host that reports no usable rate: 1000 Hz or
    less is taken as 48 kHz. */
constexpr double usableSampleRate (double sampleRate) noexcept
{
    return sampleRate > 1000.0 ? sampleRate : 48000.0;
}
} // namespace amp_dsp
