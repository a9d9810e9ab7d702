#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace amp_dsp
{
/** The post stage's second-order high- and low-pass: the topology-preserving state-variable
    filter exactly as juce::dsp::StateVariableTPTFilter<float> computes it (the same operations
    in the same order, hence the same output bits, its state snapped to zero after each block
    as JUCE's own process does), but with the per-sample step inline. JUCE's step is a call per
    sample and filter, which at 64-sample blocks was a sizeable share of the whole plug-in.
    Up to two channels. */
class StateVariableFilter
{
public:
    enum class Response
    {
        lowPass,
        highPass
    };

    StateVariableFilter() { update(); }

    void setResponse (Response newResponse) noexcept { response = newResponse; }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }

    /** Below half the rate (the caller holds it there). */
    void setCutoffFrequency (float hz) noexcept
    {
        cutoffHz = hz;
        update();
    }

    void prepare (double newSampleRate, size_t channels) noexcept
    {
        sampleRate = newSampleRate;
        numChannels = juce::jlimit ((size_t) 1, maxChannels, channels);
        reset();
        update();
    }

    void reset() noexcept
    {
        s1 = {};
        s2 = {};
    }

    /** Filters the block in place, then snaps the state to zero: a tail below 1e-8, and a NaN
        or infinity that reached the state, become exact silence. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto channels = juce::jmin (block.getNumChannels(), numChannels);
        const auto numSamples = block.getNumSamples();
        const auto highPass = response == Response::highPass;
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* samples = block.getChannelPointer (ch);
            auto ls1 = s1[ch], ls2 = s2[ch];
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto yHP = h * (samples[i] - ls1 * (g + R2) - ls2);
                const auto yBP = yHP * g + ls1;
                ls1 = yHP * g + yBP;
                const auto yLP = yBP * g + ls2;
                ls2 = yBP * g + yLP;
                samples[i] = highPass ? yHP : yLP;
            }
            s1[ch] = ls1;
            s2[ch] = ls2;
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            snapToZero (s1[ch]);
            snapToZero (s2[ch]);
        }
    }

private:
    static constexpr size_t maxChannels = 2;

    static void snapToZero (float& x) noexcept
    {
        if (! (x < -1.0e-8f || x > 1.0e-8f))
            x = 0.0f;
    }

    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
    }

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::array<float, maxChannels> s1 {}, s2 {};
    size_t numChannels = maxChannels;
    double sampleRate = 44100.0;
    Response response = Response::lowPass;
    float cutoffHz = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
};
} // namespace amp_dsp
