#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

namespace amp_dsp
{
/** Infinity or NaN: all exponent bits set. Checked on the bits, so fast-math cannot fold it away. */
inline bool isNonFinite (float v) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return (bits & 0x7f800000u) == 0x7f800000u;
}

/** Replaces every infinite or NaN sample with 0, leaving the others as they are. */
inline void zeroNonFinite (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (isNonFinite (samples[i]))
                samples[i] = 0.0f;
    }
}
} // namespace amp_dsp
