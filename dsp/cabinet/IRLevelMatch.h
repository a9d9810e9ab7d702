#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace amp_dsp
{
/** Every stock cabinet's energy: the square root of its sum of squares. */
inline constexpr float stockCabinetEnergy = 0.65f;

/** An IR's energy: the square root of the sum of squares, per channel, averaged over the
    channels in the power domain so that a dual-mono pair measures as its mono source. */
float irEnergy (const juce::AudioBuffer<float>& ir) noexcept;

/** The gain that brings an IR to the stock cabinets' energy; 1 for a silent IR. */
float levelMatchGain (const juce::AudioBuffer<float>& ir) noexcept;
} // namespace amp_dsp
