#pragma once

#include "ui/presets/FactoryPreset.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace preset_test
{
/** How a preset sounds, measured on fixed test signals at 48 kHz through the real processor
    in mono, one after another: a burst and its tail, a sine, a strummed chord. */
struct PresetCharacter
{
    double thdPercent = 0.0;       // 220 Hz sine at -12 dBFS: harmonics 2 to 10 against the fundamental
    double tailDb = 0.0;           // energy from 300 ms to 800 ms after a 200 ms burst ends, against the burst's
    double rmsDbfs = 0.0;          // the strummed DI below
    double centroidHz = 0.0;       // spectral centroid of the strummed DI's output
    juce::AudioBuffer<float> diOutput; // the strummed DI's output
};

/** Loads `preset` into a fresh processor through its state restore and measures it. */
PresetCharacter measurePreset (const amp_ui::presets::FactoryPreset& preset);

/** rms (a - b) against the larger of the two RMS values, in dB. */
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace preset_test
