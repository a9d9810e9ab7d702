#pragma once

#include <juce_dsp/juce_dsp.h>

namespace amp_dsp
{
/** The last stage at the host rate: a fixed 12 Hz DC blocker, the user's post high-pass and
    low-pass with cutoffs that glide over 20 ms, the output level, and a guard that writes
    non-finite samples as silence so that nothing else ever reaches the host. */
class PostFilterStage
{
public:
    PostFilterStage();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Clears the three filters' states; the smoothers keep their values. */
    void reset() noexcept;

    void setHighPassFrequency (float hz) noexcept;
    void setLowPassFrequency (float hz) noexcept;
    void setOutputLevelDb (float decibels) noexcept;

    /** Sets both filters' cutoffs, held inside what the sample rate allows. */
    void setCutoffs (float highPassHz, float lowPassHz) noexcept;

    float getCurrentHighPassCutoff() const noexcept { return hpfCutoff.getCurrentValue(); }
    float getCurrentLowPassCutoff() const noexcept { return lpfCutoff.getCurrentValue(); }

    /** Coefficients are recomputed once per this many samples while a cutoff glides. */
    static constexpr size_t subBlockSize = 16;

private:
    void processSubBlock (juce::dsp::AudioBlock<float> subBlock) noexcept;

    double sampleRate = 48000.0;
    float highPassFrequency = 80.0f;
    float lowPassFrequency = 12000.0f;
    float appliedHighPassHz = 0.0f, appliedLowPassHz = 0.0f; // as last given to setCutoffs
    float outputDb = 0.0f;
    juce::dsp::StateVariableTPTFilter<float> dcBlocker;
    juce::dsp::StateVariableTPTFilter<float> postHighPass;
    juce::dsp::StateVariableTPTFilter<float> postLowPass;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> hpfCutoff;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> lpfCutoff;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
};
} // namespace amp_dsp
