// Level match: a user IR scaled to the stock cabinets' energy on the worker; stock cabinets
// never scaled; switching it rebuilds the slot's file.

#include "dsp/cabinet/IRLevelMatch.h"
#include "support/LoaderHarness.h"

namespace cabinet_test
{
namespace
{
    /** A decaying noise burst of `length` samples whose first sample is `gain`. */
    std::vector<float> decayingNoise (float gain, int length, juce::int64 seed)
    {
        juce::Random random (seed);
        std::vector<float> ir ((size_t) length);
        for (int i = 0; i < length; ++i)
            ir[(size_t) i] = gain * std::exp (-6.0f * (float) i / (float) length) * (random.nextFloat() * 2.0f - 1.0f);
        ir[0] = gain;
        return ir;
    }

    float rmsDb (const juce::AudioBuffer<float>& b, int from)
    {
        return juce::Decibels::gainToDecibels (b.getRMSLevel (0, from, b.getNumSamples() - from), -200.0f);
    }
} // namespace

class LevelMatch : public ::testing::Test
{
protected:
    LevelMatch() { harness.prepare(); }

    /** Output RMS of slot A on a second of noise, after the slot has settled on `ir`. */
    float outputRmsDb (const juce::String& name, const std::vector<float>& ir)
    {
        harness.loadFile (Slot::A, name, { ir });
        harness.settle();
        harness.run (noiseSignal (2, 48000, 7)); // crossfade done, engines warm
        return rmsDb (harness.run (noiseSignal (2, 48000, 9)), 4800);
    }

    LoaderHarness harness;
};

TEST_F (LevelMatch, TwoIRsAtDifferentLevelsPlayEquallyLoudWithTheSwitchOn)
{
    const auto loud = decayingNoise (0.9f, 12000, 1);     // a long, hot IR
    const auto quiet = decayingNoise (0.05f, 2400, 2);    // a short, quiet one

    const auto loudOff = outputRmsDb ("loud", loud);
    const auto quietOff = outputRmsDb ("quiet", quiet);
    ASSERT_GT (loudOff - quietOff, 20.0f);

    harness.loader.setLevelMatch (Slot::A, true);
    const auto loudOn = outputRmsDb ("loud", loud);
    const auto quietOn = outputRmsDb ("quiet", quiet);
    EXPECT_NEAR (loudOn, quietOn, 0.5f);
    juce::AudioBuffer<float> quietBuffer (1, (int) quiet.size());
    quietBuffer.copyFrom (0, 0, quiet.data(), (int) quiet.size());
    EXPECT_NEAR (harness.loader.getLevelMatchGainDb (Slot::A),
                 juce::Decibels::gainToDecibels (0.65f / amp_dsp::irEnergy (quietBuffer)), 0.05f);

    // A stock cabinet already sits at the matched energy and is never scaled.
    harness.loader.requestStockIR (Slot::A, 0);
    harness.settle();
    harness.run (noiseSignal (2, 48000, 7));
    EXPECT_NEAR (rmsDb (harness.run (noiseSignal (2, 48000, 9)), 4800), quietOn, 1.0f);
    EXPECT_EQ (harness.loader.getLevelMatchGainDb (Slot::A), 0.0f);
}

TEST_F (LevelMatch, SwitchingRebuildsTheCurrentFileAndReportsTheGain)
{
    harness.loadFile (Slot::B, "hot", { impulse (2.6f) }); // energy 2.6: four times the stock 0.65
    harness.settle();
    EXPECT_EQ (harness.loader.getLevelMatchGainDb (Slot::B), 0.0f);

    harness.loader.setLevelMatch (Slot::B, true);
    harness.run (constantSignal (2, 4096, 0.0f));
    harness.settle();
    EXPECT_NEAR (harness.loader.getLevelMatchGainDb (Slot::B), -12.04f, 0.01f);
    EXPECT_TRUE (harness.loader.getLevelMatch (Slot::B));
    EXPECT_FALSE (harness.loader.getLevelMatch (Slot::A));

    harness.loader.setLevelMatch (Slot::B, false);
    harness.run (constantSignal (2, 4096, 0.0f));
    harness.settle();
    EXPECT_EQ (harness.loader.getLevelMatchGainDb (Slot::B), 0.0f);
}

TEST (IREnergy, RootOfTheSumOfSquaresWithDualMonoMeasuringAsMono)
{
    juce::AudioBuffer<float> mono (1, 3);
    mono.setSample (0, 0, 0.3f);
    mono.setSample (0, 1, -0.4f);
    mono.setSample (0, 2, 0.0f);
    EXPECT_NEAR (amp_dsp::irEnergy (mono), 0.5f, 1e-6f);
    EXPECT_NEAR (amp_dsp::levelMatchGain (mono), 1.3f, 1e-5f);

    juce::AudioBuffer<float> dualMono (2, 3);
    dualMono.copyFrom (0, 0, mono, 0, 0, 3);
    dualMono.copyFrom (1, 0, mono, 0, 0, 3);
    EXPECT_NEAR (amp_dsp::irEnergy (dualMono), 0.5f, 1e-6f);

    juce::AudioBuffer<float> silent (1, 64);
    silent.clear();
    EXPECT_EQ (amp_dsp::levelMatchGain (silent), 1.0f);
}
} // namespace cabinet_test
