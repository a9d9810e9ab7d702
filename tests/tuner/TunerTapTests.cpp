// The tap between the audio thread and the tuner: the input stage writes into it only while
// the tuner is open, after the input gain and before the gate; a reader gets the newest
// samples in order, or nothing while too few have been written.

#include "dsp/chain/InputGateStage.h"
#include "dsp/tuner/TunerTap.h"

#include <gtest/gtest.h>

#include <vector>

TEST (TunerTap, GivesTheNewestPublishedSamplesInOrder)
{
    amp_dsp::TunerTap tap;
    std::vector<float> copy (4, -1.0f);
    EXPECT_FALSE (tap.readNewest (copy.data(), 4)) << "nothing written yet";

    for (int i = 0; i < 10; ++i)
        tap.write ((float) i);
    EXPECT_FALSE (tap.readNewest (copy.data(), 4)) << "written but not published";

    tap.publish();
    ASSERT_TRUE (tap.readNewest (copy.data(), 4));
    EXPECT_EQ (copy, (std::vector<float> { 6.0f, 7.0f, 8.0f, 9.0f }));
    EXPECT_EQ (tap.getWrittenCount(), 10u);
}

TEST (TunerTap, ReadsAcrossTheRingsWrapAndRefusesMoreThanItCanKeep)
{
    amp_dsp::TunerTap tap;
    const auto total = amp_dsp::TunerTap::capacity + 100;
    for (int i = 0; i < total; ++i)
        tap.write ((float) i);
    tap.publish();

    std::vector<float> copy (300);
    ASSERT_TRUE (tap.readNewest (copy.data(), 300));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (copy[(size_t) i], (float) (total - 300 + i)) << i;

    std::vector<float> tooMany ((size_t) amp_dsp::TunerTap::capacity);
    EXPECT_FALSE (tap.readNewest (tooMany.data(), amp_dsp::TunerTap::capacity));
}

TEST (TunerTap, TheInputStageFeedsItOnlyWhileOpenAfterTheGainBeforeTheGate)
{
    amp_dsp::InputGateStage stage;
    amp_dsp::TunerTap tap;
    stage.prepare (48000.0);
    stage.setTunerTap (&tap);
    stage.setInputGainDb (6.0206f);
    stage.setGateThresholdDb (-20.0f); // closes on this quiet input
    stage.resetToIdle();

    juce::AudioBuffer<float> buffer (2, 4800);
    const auto fill = [&buffer]
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, 0.01f);
            buffer.setSample (1, i, 0.03f);
        }
    };

    // Let the gain's ramp arrive at +6 dB.
    for (int b = 0; b < 4; ++b)
    {
        fill();
        stage.process (juce::dsp::AudioBlock<float> (buffer));
    }
    EXPECT_EQ (tap.getWrittenCount(), 0u) << "a closed tuner is not fed";

    tap.setOpen (true);
    fill();
    stage.process (juce::dsp::AudioBlock<float> (buffer));
    EXPECT_EQ (tap.getWrittenCount(), 4800u);
    EXPECT_LT (std::abs (buffer.getSample (0, 4799)), 0.01f) << "the gate has closed on the output";

    std::vector<float> tapped (16);
    ASSERT_TRUE (tap.readNewest (tapped.data(), 16));
    for (auto sample : tapped)
        EXPECT_NEAR (sample, 2.0f * 0.02f, 1.0e-4f) << "the mean of both channels after +6 dB, ungated";
}
