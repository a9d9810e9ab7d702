#pragma once

// Shared fixtures for the signal-chain tests: a small deterministic engine whose effect is
// easy to predict, a processor built on it, signal helpers and a message pump.

#include "ui/AmpPluginProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace juce
{
// The platform's message dispatch, used to run queued callbacks and timers in a test.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace chain_test
{
/** A memoryless soft clipper that remembers how it was driven. */
class TestEngine final : public amp_dsp::AmpEngine
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) override
    {
        preparedSpec = spec;
        ++prepareCount;
    }
    void reset() override { ++resetCount; }
    void setParameter (unsigned int, float) override {}
    void process (const juce::dsp::AudioBlock<float>& block) override
    {
        denormalsWereFlushed = juce::FloatVectorOperations::areDenormalsDisabled();
        lastProcessedSamples = block.getNumSamples();
        lastProcessedChannels = block.getNumChannels();
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                block.getChannelPointer (ch)[i] = shape (block.getChannelPointer (ch)[i]);
    }
    float getSagDb() const override { return sagDb; }
    const char* getEngineName() const override { return "test engine"; }

    static float shape (float x) noexcept { return std::tanh (x); }

    juce::dsp::ProcessSpec preparedSpec {};
    int prepareCount = 0;
    int resetCount = 0;
    size_t lastProcessedSamples = 0;
    size_t lastProcessedChannels = 0;
    bool denormalsWereFlushed = false;
    float sagDb = -2.5f;
};

/** The shared framework with the test engine and no model knobs. */
class TestAmpProcessor final : public amp_ui::AmpPluginProcessorBase
{
public:
    TestAmpProcessor() : TestAmpProcessor (std::make_unique<TestEngine>()) {}

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void pushModelParameters() override {}

    TestEngine& engine;

private:
    explicit TestAmpProcessor (std::unique_ptr<TestEngine> e)
        : AmpPluginProcessorBase ("Test Amp", createLayout(), std::move (e)),
          engine (static_cast<TestEngine&> (*getChain().getEngine()))
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        addBaseParameters (layout);
        return layout;
    }
};

/** Sets a parameter by its plain value, as the editor or a host would. */
inline void setParameter (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
        {
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
            return;
        }
    FAIL() << "no parameter " << id;
}

inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude,
                      int startSample = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency
                                                                  * (startSample + i) / sampleRate));
}

inline float peakOf (const float* samples, int from, int to)
{
    float peak = 0.0f;
    for (int i = from; i < to; ++i)
        peak = juce::jmax (peak, std::abs (samples[i]));
    return peak;
}

inline float rmsOf (const float* samples, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) samples[i] * samples[i];
    return (float) std::sqrt (sum / juce::jmax (1, to - from));
}

inline float gainDb (float out, float in) { return 20.0f * std::log10 (out / in); }

/** Runs queued message-thread callbacks and timers for about `milliseconds`. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace chain_test
