#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace amp_dsp
{
/** The figures of one rate conversion of an N-sample IR. */
struct IRResamplingPlan
{
    double ratio = 1.0;    // target rate / native rate
    double cutoff = 1.0;   // fraction of the source's Nyquist frequency
    double gain = 1.0;     // keeps the response below the cutoff at its level
    int outputLength = 0;
};

IRResamplingPlan planResampling (int numSamples, double nativeRate, double targetRate);

/** Brings a decoded IR to the processing rate with a Kaiser-windowed sinc (beta 8.5,
    half-width 32 source samples) and removes the mean that the conversion leaves.
    Returns the buffer itself when the rates agree within 0.5 Hz. `shouldStop` is asked
    every few thousand output samples; once it answers true the conversion is abandoned
    and an empty buffer returned. */
juce::AudioBuffer<float> resampleIR (juce::AudioBuffer<float> buffer, double nativeRate, double targetRate,
                                     const std::function<bool()>& shouldStop = nullptr);

/** Modified Bessel function of the first kind, order 0 (series, at most 24 terms). */
double besselI0 (double x);
} // namespace amp_dsp
