// The latency query of the oversampled engine stage, made on the message thread, against a
// host thread that re-prepares at changing rates, block sizes, channel counts and
// selections, and processes in between. Run under ThreadSanitizer, which fails the test on
// any race.
#include "chain/ChainTestSupport.h"
#include "dsp/chain/OversampledEngineStage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using amp_dsp::OversampledEngineStage;
using Selection = OversampledEngineStage::Selection;

/** The rounded latency a freshly built oversampler of this selection reports. */
int builtLatency (Selection selection, int maxBlock, int channels)
{
    juce::dsp::Oversampling<float> oversampler (
        (size_t) channels, (size_t) selection.factorIndex + 1,
        selection.mode == 0 ? juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR
                            : juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
        true, false);
    oversampler.initProcessing ((size_t) maxBlock);
    return (int) std::round (oversampler.getLatencyInSamples());
}
} // namespace

TEST (LatencyQueryThreads, LatencyIsReadWhilePrepareRebuildsTheOversamplers)
{
    chain_test::TestEngine engine;
    OversampledEngineStage stage;
    stage.setEngine (&engine);

    // The largest latency of any selection: the 8x linear-phase one.
    const auto largest = builtLatency ({ 2, 1 }, 512, 2);
    std::atomic<bool> preparing { true };
    std::atomic<int> reads { 0 }, outOfRange { 0 };
    std::thread messageThread ([&]
    {
        while (preparing)
        {
            const auto latency = stage.getLatencySamples (stage.getActiveSelection());
            for (int index = 0; index < OversampledEngineStage::numFactors * OversampledEngineStage::numModes; ++index)
                if (const auto other = stage.getLatencySamples ({ index % 3, index / 3 }); other < 0 || other > largest)
                    ++outOfRange;
            if (latency < 0 || latency > largest)
                ++outOfRange;
            ++reads;
        }
    });
    while (reads == 0)
        std::this_thread::yield();

    const double rates[] { 48000.0, 44100.0, 96000.0, 192000.0 };
    const int blocks[] { 512, 64, 256 };
    juce::AudioBuffer<float> buffer (2, 64);
    Selection last;
    for (int i = 0; i < 24; ++i)
    {
        last = { i % 3, (i / 3) % 2 };
        stage.setRequestedSelection (last);
        stage.prepare ({ rates[i % 4], (juce::uint32) blocks[i % 3], (juce::uint32) (1 + i % 2) });

        // A switch on the host thread between prepares, as a user's change would make.
        buffer.clear();
        stage.setRequestedSelection ({ (i + 1) % 3, i % 2 });
        stage.process (juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) (1 + i % 2)));
        stage.setRequestedSelection (last);
        stage.process (juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) (1 + i % 2)));
    }

    preparing = false;
    messageThread.join();
    EXPECT_GT (reads.load(), 24);
    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_EQ (stage.getActiveSelection(), last);
    EXPECT_EQ (stage.getLatencySamples (last), builtLatency (last, blocks[23 % 3], 2));
}
