#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace amp_dsp
{
/** Beyond these an IR is no cabinet response but a fault (a float file of raw sample counts,
    a misread header): +40 dB over full scale at its peak, or +40 dB over a unit impulse in
    energy (the stock cabinets have 0.65). Such an IR would drive the output to +100 dBFS. */
inline constexpr float maxIRPeak = 100.0f;
inline constexpr float maxIREnergy = 100.0f;

/** Empty for an IR of sane level, else why it is refused, for the status line:
    "too loud (peak +120.0 dBFS)" or "too loud (energy +52.3 dB)". */
juce::String irLevelProblem (const juce::AudioBuffer<float>& ir);
} // namespace amp_dsp
