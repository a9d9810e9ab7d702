// The built-in DI riff is the main job's input: the same samples on every run and at
// every call, about 12 s long and at a DI's level at whatever rate it is made.

#include "DemoRiff.h"

#include <gtest/gtest.h>

TEST (DemoRiff, IsTheSameEveryTimeAtADiLevelAtEitherRate)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        const auto first = velmora_render::makeDemoRiff (rate);
        const auto second = velmora_render::makeDemoRiff (rate);
        ASSERT_EQ (first.getNumSamples(), second.getNumSamples());
        for (int n = 0; n < first.getNumSamples(); ++n)
            ASSERT_EQ (first.getSample (0, n), second.getSample (0, n)) << "sample " << n << " at " << rate;

        EXPECT_EQ (first.getNumChannels(), 1);
        EXPECT_NEAR (first.getNumSamples() / rate, 12.0, 0.01);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (first.getMagnitude (0, first.getNumSamples())), -12.0, 0.1);
        // Notes throughout, not one pluck left to ring: every second carries signal.
        for (int index = 0; index < 11; ++index)
            EXPECT_GT (first.getRMSLevel (0, (int) (index * rate), (int) rate), 0.004f) << "second " << index;
    }
}
