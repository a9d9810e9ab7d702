// A mono input to a stereo output runs the engine once and copies its output to the second
// channel before the cabinet, and the cabinet convolves a mono IR once for both channels:
// exactly what running both channels' engines and convolutions gave.

#include "ChainTestSupport.h"
#include "dsp/chain/AmpChain.h"
#include "dsp/engine/CleanAmpEngine.h"
#include "plugin/CleanAmpProcessor.h"
#include "tests/cabinet/support/TestWavFiles.h"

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

/** A stereo IR whose channels differ, so that its two outputs differ from the same input. */
juce::File writeStereoIR (const juce::TemporaryFile& file)
{
    std::vector<std::vector<float>> ir (2, std::vector<float> (700));
    for (size_t i = 0; i < ir[0].size(); ++i)
    {
        const auto decay = std::exp (-0.01 * (double) i);
        ir[0][i] = (float) (0.3 * decay * std::sin (0.21 * (double) i));
        ir[1][i] = (float) (0.3 * decay * std::cos (0.13 * (double) i));
    }
    return cabinet_test::writeFile (file.getFile(), cabinet_test::floatWav (ir));
}

/** Different cabinets on A and B: a stereo cabinet stage after the copy. B is a stock
    cabinet, or the stereo file when one is given; it rests at blend 0 until `blendFor`
    brings it in. */
std::unique_ptr<amp_dsp::AmpChain> preparedChain (bool monoInput, const juce::File& stereoIR = {})
{
    auto chain = std::make_unique<amp_dsp::AmpChain> (std::make_unique<amp_dsp::CleanAmpEngine>());
    chain->setMonoInput (monoInput);
    chain->prepare ({ rate, (juce::uint32) blockSize, 2 });
    if (stereoIR == juce::File())
        chain->getLoader().requestStockIR (amp_dsp::DualIRLoader::Slot::B, 2);
    else
        chain->getLoader().requestFileIR (amp_dsp::DualIRLoader::Slot::B, stereoIR);
    chain->getLoader().setBlend (0.0f);
    EXPECT_TRUE (chain->getLoader().waitForPendingLoads (10000));
    return chain;
}

float blendFor (int block) { return block < 3 ? 0.0f : 0.35f; }

/** Runs one block of the mono input through both chains, checks that they agree to the
    bit, and returns the mono-input chain's output. */
juce::AudioBuffer<float> processBothAndCompare (amp_dsp::AmpChain& once, amp_dsp::AmpChain& twice, int block)
{
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    fillMonoInput (a, block);
    fillMonoInput (b, block);
    once.process (juce::dsp::AudioBlock<float> (a));
    twice.process (juce::dsp::AudioBlock<float> (b));
    expectSameBits (a, b, block);
    return a;
}
} // namespace

TEST (MonoInput, ChainWithAStereoIRStillConvolvesEachChannelWithItsOwnSide)
{
    const juce::TemporaryFile file (".wav");
    const auto stereoIR = writeStereoIR (file);
    auto once = preparedChain (true, stereoIR);
    auto twice = preparedChain (false, stereoIR);

    double sideDifference = 0.0;
    for (int block = 0; block < 8; ++block)
    {
        for (auto* chain : { once.get(), twice.get() })
            chain->getLoader().setBlend (blendFor (block));
        const auto a = processBothAndCompare (*once, *twice, block);
        for (int i = 0; i < blockSize; ++i)
            sideDifference = std::max (sideDifference, (double) std::abs (a.getSample (0, i) - a.getSample (1, i)));
    }
    EXPECT_GT (sideDifference, 1.0e-3) << "the stereo IR's two sides should give two different channels";
}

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
                chain->getLoader().setBlend (blendFor (block));
            }
            processBothAndCompare (*once, *twice, block);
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
