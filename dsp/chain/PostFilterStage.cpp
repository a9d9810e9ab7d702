#include "dsp/chain/PostFilterStage.h"
#include "dsp/UsableSampleRate.h"
#include "dsp/chain/DecibelGain.h"

namespace amp_dsp
{
namespace
{
    constexpr float butterworthResonance = 0.70710677f;
    constexpr float dcBlockerHz = 12.0f;

    using FilterType = juce::dsp::StateVariableTPTFilterType;

    void configure (juce::dsp::StateVariableTPTFilter<float>& filter, FilterType type)
    {
        filter.setType (type);
        filter.setResonance (butterworthResonance);
    }
} // namespace

// Sized for the construction spec, so that the filters have per-channel state before the
// host's first prepare.
PostFilterStage::PostFilterStage() { prepare ({ 48000.0, 512, 2 }); }

void PostFilterStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = usableSampleRate (spec.sampleRate);
    const juce::dsp::ProcessSpec filterSpec { sampleRate, spec.maximumBlockSize, spec.numChannels };

    dcBlocker.prepare (filterSpec);
    configure (dcBlocker, FilterType::highpass);
    dcBlocker.setCutoffFrequency (dcBlockerHz);
    postHighPass.prepare (filterSpec);
    configure (postHighPass, FilterType::highpass);
    postLowPass.prepare (filterSpec);
    configure (postLowPass, FilterType::lowpass);

    const auto glideSamples = (int) std::floor (0.02 * sampleRate);
    hpfCutoff.reset (glideSamples);
    hpfCutoff.setCurrentAndTargetValue (highPassFrequency);
    lpfCutoff.reset (glideSamples);
    lpfCutoff.setCurrentAndTargetValue (lowPassFrequency);
    outputGain.reset ((int) std::floor (0.015 * sampleRate));
    outputGain.setCurrentAndTargetValue (decibelsToGain (outputDb));

    setCutoffs (highPassFrequency, lowPassFrequency);
    reset();
}

void PostFilterStage::reset() noexcept
{
    dcBlocker.reset();
    postHighPass.reset();
    postLowPass.reset();
}

void PostFilterStage::setHighPassFrequency (float hz) noexcept
{
    highPassFrequency = juce::jlimit (40.0f, 200.0f, hz);
    hpfCutoff.setTargetValue (highPassFrequency);
}

void PostFilterStage::setLowPassFrequency (float hz) noexcept
{
    lowPassFrequency = juce::jlimit (3000.0f, 18000.0f, hz);
    lpfCutoff.setTargetValue (lowPassFrequency);
}

void PostFilterStage::setOutputLevelDb (float decibels) noexcept
{
    outputDb = juce::jlimit (-24.0f, 24.0f, decibels);
    outputGain.setTargetValue (decibelsToGain (outputDb));
}

void PostFilterStage::setCutoffs (float highPassHz, float lowPassHz) noexcept
{
    appliedHighPassHz = highPassHz;
    appliedLowPassHz = lowPassHz;
    // Held below 0.45 of the rate so that the filters stay stable at low host rates.
    const auto limit = (float) (sampleRate * 0.45);
    postHighPass.setCutoffFrequency (highPassHz < 20.0f ? 20.0f : juce::jmin (highPassHz, limit));
    postLowPass.setCutoffFrequency (lowPassHz < 200.0f ? 200.0f : juce::jmin (lowPassHz, limit));
}

void PostFilterStage::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    for (size_t start = 0; start < numSamples; start += subBlockSize)
    {
        const auto length = juce::jmin (subBlockSize, numSamples - start);
        hpfCutoff.skip ((int) length);
        lpfCutoff.skip ((int) length);
        // Held cutoffs keep their coefficients: their tan is most of a small block's cost here.
        const auto highPassHz = hpfCutoff.getCurrentValue(), lowPassHz = lpfCutoff.getCurrentValue();
        if (highPassHz != appliedHighPassHz || lowPassHz != appliedLowPassHz)
            setCutoffs (highPassHz, lowPassHz);
        processSubBlock (block.getSubBlock (start, length));
    }
}

void PostFilterStage::processSubBlock (juce::dsp::AudioBlock<float> subBlock) noexcept
{
    // A NaN that reached a filter is cleared from its state by the snap at the end of the
    // sub-block, so it silences at most the rest of this sub-block and the next.
    juce::dsp::ProcessContextReplacing<float> context (subBlock);
    for (auto* filter : { &dcBlocker, &postHighPass, &postLowPass })
    {
        filter->process (context);
        filter->snapToZero();
    }

    // The ramp in a local, which the samples written cannot alias.
    auto gainRamp = outputGain;
    for (size_t i = 0; i < subBlock.getNumSamples(); ++i)
    {
        const auto gain = gainRamp.getNextValue();
        for (size_t ch = 0; ch < subBlock.getNumChannels(); ++ch)
        {
            auto& sample = subBlock.getChannelPointer (ch)[i];
            const auto y = gain * sample;
            sample = std::isfinite (y) ? y : 0.0f;
        }
    }
    outputGain = gainRamp;
}
} // namespace amp_dsp
