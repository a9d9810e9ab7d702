#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velmora_render
{
struct Levels
{
    double peakDbfs = -std::numeric_limits<double>::infinity();
    double rmsDbfs = -std::numeric_limits<double>::infinity();
};

/** Sample peak and RMS over all channels, in dB relative to full scale. */
Levels measureLevels (const juce::AudioBuffer<float>& audio);

/** "-3.2 dBFS", or "-inf dBFS" for silence. */
juce::String formatDbfs (double dbfs);
} // namespace velmora_render
