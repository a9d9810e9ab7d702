// A mono input to a stereo output runs the engine once and copies its output to the second
// channel before the cabinet: exactly what running both channels' engines gave.

#include "ChainTestSupport.h"
#include "dsp/chain/AmpChain.h"
#include "dsp/engine/CleanAmpEngine.h"
#include "plugin/CleanAmpProcessor.h"

#include <gtest/gtest.h>

using Selection = amp_dsp::OversampledEngineStage::Selection;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A guitar-like input in the first channel, copied to the second as a host's mono track is. */
void fillMonoInput (juce::AudioBuffer<float>& buffer, int block)
{
    chain_test::fillSine (buffer, 146.8, rate, 0.5f * (float) std::exp (-0.4 * (block % 6)), block * blockSize);
    buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void expectSameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int block)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;
}

std::unique_ptr<amp_dsp::AmpChain> preparedChain (bool monoInput)
{
    auto chain = std::make_unique<amp_dsp::AmpChain> (std::make_unique<amp_dsp::CleanAmpEngine>());
    chain->setMonoInput (monoInput);
    chain->prepare ({ rate, (juce::uint32) blockSize, 2 });
    // Different cabinets on A and B blended: a stereo cabinet stage after the copy.
    chain->getLoader().requestStockIR (amp_dsp::DualIRLoader::Slot::B, 2);
    chain->getLoader().setBlend (0.35f);
    EXPECT_TRUE (chain->getLoader().waitForPendingLoads (10000));
    return chain;
}
} // namespace

TEST (MonoInput, ChainRunningTheEngineOnceMatchesTwoEnginesBitForBit)
{
    auto once = preparedChain (true);
    auto twice = preparedChain (false);

    // Every oversampling setting in turn, switched mid-run, with knobs moving.
    const Selection selections[] = { { 1, 0 }, { 0, 0 }, { 2, 0 }, { 1, 1 }, { 0, 1 }, { 2, 1 } };
    int block = 0;
    for (const auto selection : selections)
        for (int i = 0; i < 6; ++i, ++block)
        {
            for (auto* chain : { once.get(), twice.get() })
            {
                chain->getEngineStage().setRequestedSelection (selection);
                chain->getEngine()->setParameter (amp_dsp::CleanAmpEngine::bass, 0.1f * (float) (block % 10));
                chain->getEngine()->setParameter (amp_dsp::CleanAmpEngine::reverb, 0.8f);
                chain->getEngine()->setParameter (amp_dsp::CleanAmpEngine::tremIntensity, 0.7f);
            }
            juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
            fillMonoInput (a, block);
            fillMonoInput (b, block);
            once->process (juce::dsp::AudioBlock<float> (a));
            twice->process (juce::dsp::AudioBlock<float> (b));
            expectSameBits (a, b, block);
        }
}

TEST (MonoInput, MonoToStereoProcessorMatchesAStereoOneFedTheSameSignalTwice)
{
    CleanAmpProcessor mono, stereo;
    mono.setPlayConfigDetails (1, 2, rate, blockSize);
    stereo.setPlayConfigDetails (2, 2, rate, blockSize);
    for (auto* processor : { &mono, &stereo })
    {
        processor->prepareToPlay (rate, blockSize);
        processor->getIRLoader().waitForPendingLoads (10000);
    }

    juce::MidiBuffer midi;
    for (int block = 0; block < 12; ++block)
    {
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        fillMonoInput (a, block);
        fillMonoInput (b, block);
        a.clear (1, 0, blockSize); // the host's second output channel, unused by a mono input
        mono.processBlock (a, midi);
        stereo.processBlock (b, midi);
        expectSameBits (a, b, block);
    }
}

TEST (MonoInput, OnlyAMonoInputRunsTheEngineOnOneChannel)
{
    for (const auto inputs : { 1, 2 })
    {
        chain_test::TestAmpProcessor processor;
        processor.setPlayConfigDetails (inputs, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        fillMonoInput (buffer, 0);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.engine.lastProcessedChannels, (size_t) inputs) << inputs << " input channels";
    }
}
