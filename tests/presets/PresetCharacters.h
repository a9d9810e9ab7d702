#pragma once

#include "ui/presets/FactoryPreset.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class CleanAmpProcessor;

namespace preset_test
{
/** Loudness of one guitar DI (see GuitarDIs.h) through a preset, its tail included. */
struct DILoudness
{
    double integratedLufs = 0.0;  // EBU R128, mono
    double truePeakDbtp = 0.0;
};

/** How a preset sounds, measured on fixed test signals at 48 kHz through the real processor
    in mono, one after another. */
struct PresetCharacter
{
    std::vector<DILoudness> loudness; // one per guitar DI, in their order
    double brightnessDb = 0.0;   // the DIs' output: energy 2 to 8 kHz against 200 to 800 Hz
    double boomDb = 0.0;         // response to low-level noise, 80 to 120 Hz against 250 Hz to 1 kHz
    double presenceDb = 0.0;     // the same, the third of an octave around 3 kHz against 250 Hz to 1 kHz
    double thdSoftPercent = 0.0; // 220 Hz sine at -30 dBFS, harmonics 2 to 10, cabinet bypassed, reverb 0
    double thdHardPercent = 0.0; // the same at -12 dBFS
    double wetDb = 0.0;          // energy from 300 ms to 800 ms after a 200 ms burst ends, against the burst's
    double pulseDb = 0.0;        // a held 220 Hz note: loudest against softest 5-period window over 1.5 s
    juce::AudioBuffer<float> chordOutput; // the strummed chords' output
};

/** Loads `preset` into a fresh processor through its state restore and measures it. */
PresetCharacter measurePreset (const amp_ui::presets::FactoryPreset& preset);

/** Measures what a prepared mono processor at 48 kHz plays now (it changes the cabinet
    bypass and the reverb for the distortion figures last). */
PresetCharacter measureSound (CleanAmpProcessor& processor);

/** rms (a - b) against the larger of the two RMS values, in dB. */
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace preset_test
