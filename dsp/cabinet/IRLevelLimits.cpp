/*
 * Refuses an impulse response whose peak sample is too high before it tests the energy, so one
 * that breaks both limits is reported by its peak.
 */
#include "dsp/cabinet/IRLevelLimits.h"
#include "dsp/cabinet/IRLevelMatch.h"

namespace amp_dsp
{
juce::String irLevelProblem (const juce::AudioBuffer<float>& ir)
{
    const auto decibels = [] (float gain) { return juce::String (juce::Decibels::gainToDecibels (gain), 1); };

    auto peak = 0.0f;
    for (int ch = 0; ch < ir.getNumChannels(); ++ch)
        peak = juce::jmax (peak, ir.getMagnitude (ch, 0, ir.getNumSamples()));
    if (peak > maxIRPeak)
        return "too loud (peak +" + decibels (peak) + " dBFS)";

    // 20000 samples of 1.0 pass the peak test yet have energy 141, +43.0 dB.
    const auto energy = irEnergy (ir);
    if (energy > maxIREnergy)
        return "too loud (energy +" + decibels (energy) + " dB)";
    return {};
}
} // namespace amp_dsp
