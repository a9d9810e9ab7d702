#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace velmora_render
{
/** The average power spectrum of a whole signal (all channels mixed), in dB relative to a
    full-scale sine, one value per FFT bin from 0 Hz to half the sample rate. */
struct LongTermSpectrum
{
    std::vector<float> binDb;
    double binHz = 0.0;

    float levelAt (double frequency) const;
};

LongTermSpectrum measureLongTermSpectrum (const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace velmora_render
