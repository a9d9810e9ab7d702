// The --png picture is drawn from overviews gathered while the render streams. Whatever the
// blocks the signal arrives in, the overview must be the one the whole signal gives at once:
// the same lowest and highest sample per waveform column and the same long-term spectrum.

#include "RenderPicture.h"

#include <gtest/gtest.h>

namespace
{
velmora_render::SignalOverview overviewInBlocks (const juce::AudioBuffer<float>& signal, int blockSize)
{
    velmora_render::SignalOverviewBuilder builder (signal.getNumChannels(), 48000.0, signal.getNumSamples());
    juce::AudioBuffer<float> block (signal.getNumChannels(), blockSize);
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto count = juce::jmin (blockSize, signal.getNumSamples() - start);
        for (int c = 0; c < signal.getNumChannels(); ++c)
            block.copyFrom (c, 0, signal, c, start, count);
        builder.add (block, count);
    }
    return builder.result();
}

struct OverviewCase
{
    const char* name;
    int channels;
    int length;
};

class PictureOverview : public ::testing::TestWithParam<OverviewCase>
{
};

TEST_P (PictureOverview, DoesNotDependOnTheBlocks)
{
    const auto [name, channels, length] = GetParam();
    juce::AudioBuffer<float> signal (channels, length);
    juce::Random random (length);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < length; ++n)
            signal.setSample (c, n, (random.nextFloat() - 0.5f) * (float) std::sin (0.001 * n + c));

    const auto whole = overviewInBlocks (signal, length);
    EXPECT_EQ (whole.length, length);
    ASSERT_FALSE (whole.columns.empty());

    // The first column holds the lowest and highest of its own samples.
    const auto firstEnd = juce::jmax (1, (int) ((juce::int64) length / (juce::int64) whole.columns.size()));
    float low = 0.0f, high = 0.0f;
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < firstEnd; ++n)
            low = juce::jmin (low, signal.getSample (c, n)), high = juce::jmax (high, signal.getSample (c, n));
    EXPECT_EQ (whole.columns.front(), juce::Range<float> (low, high));

    for (const int blockSize : { 1, 37, 512, 4096 })
    {
        const auto streamed = overviewInBlocks (signal, blockSize);
        EXPECT_TRUE (streamed.columns == whole.columns) << "blocks of " << blockSize;
        EXPECT_TRUE (streamed.spectrum.binDb == whole.spectrum.binDb) << "blocks of " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P (Lengths, PictureOverview,
                          ::testing::Values (OverviewCase { "FewerSamplesThanColumns", 2, 700 },
                                             OverviewCase { "ShorterThanOneSpectrumFrame", 1, 5000 },
                                             OverviewCase { "SeveralFramesAndAPartOne", 2, 8192 * 3 + 1234 }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
