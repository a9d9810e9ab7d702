// The post stage on its own: DC blocker, gliding post filters, output level and the guard.

#include "ChainTestSupport.h"
#include "dsp/chain/PostFilterStage.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Builds a prepared post stage from a handful of settings, runs mono signals through it in place
// and compares the result with known filter gains, a second stage or an expected cutoff. A stage
// keeps its filter state and its glide position from one process call to the next, so the tests
// start from fresh stages and the order of calls on each one matters. A cutoff set before prepare
// is the starting point; one set afterwards starts a glide.
struct PostSettings
{
    double rate = 48000.0;
    float highPassHz = 80.0f;
    float lowPassHz = 12000.0f;
    float outputDb = 0.0f;
};

amp_dsp::PostFilterStage preparedPost (const PostSettings& settings, int channels = 1)
{
    amp_dsp::PostFilterStage post;
    post.setHighPassFrequency (settings.highPassHz);
    post.setLowPassFrequency (settings.lowPassHz);
    post.setOutputLevelDb (settings.outputDb);
    post.prepare ({ settings.rate, 512, (juce::uint32) channels });
    return post;
}

// A length of 0 means everything from `from` to the end, so `from` must not exceed the size.
// Repeated calls on one stage continue the same signal: (16, 4) processes samples 16 to 19.
void processMono (amp_dsp::PostFilterStage& post, std::vector<float>& samples, size_t from = 0, size_t length = 0)
{
    float* channels[] = { samples.data() + from };
    post.process (juce::dsp::AudioBlock<float> (channels, 1, length == 0 ? samples.size() - from : length));
}

std::vector<float> sine (double frequency, double rate, size_t length, float amplitude = 0.5f)
{
    std::vector<float> samples (length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / rate);
    return samples;
}

/** The stage's steady-state gain for a tone, in dB. */
float toneGainDb (const PostSettings& settings, double frequency)
{
    auto post = preparedPost (settings);
    const auto length = (size_t) settings.rate;
    const auto input = sine (frequency, settings.rate, length);
    auto output = input;
    processMono (post, output);
    // Measuring the second half of a one-second run leaves the start-up transient out of both RMS
    // values.
    const auto half = (int) length / 2;
    return chain_test::gainDb (chain_test::rmsOf (output.data(), half, (int) length),
                               chain_test::rmsOf (input.data(), half, (int) length));
}
} // namespace

TEST (PostFilterStage, ShapesTonesAsButterworthSections)
{
    // A second-order Butterworth section is 3.01 dB down at its cutoff. An octave below a
    // high-pass cutoff its gain is 1 / sqrt (1 + 2^4) = 0.2425, or -12.3 dB. At 22.05 kHz the
    // limit is 0.45 * 22050 = 9922.5 Hz, so the requested 18 kHz must be pulled down for the 1 kHz
    // tone to pass unharmed.
    const struct
    {
        const char* name;
        PostSettings settings;
        double frequency;
        float expectedDb, toleranceDb;
    } cases[] = {
        { "1 kHz passes the widest setting", { 48000.0, 40.0f, 18000.0f }, 1000.0, 0.0f, 0.05f },
        { "low-pass -3 dB at its cutoff", { 48000.0, 40.0f, 3000.0f }, 3000.0, -3.01f, 0.1f },
        { "high-pass an octave below its cutoff", { 48000.0, 200.0f, 18000.0f }, 100.0, -12.3f, 0.2f },
        { "low-pass held below 0.45 of a 22.05 kHz rate", { 22050.0, 40.0f, 18000.0f }, 1000.0, 0.0f, 0.1f },
        { "output level -24 dB", { 48000.0, 40.0f, 18000.0f, -24.0f }, 1000.0, -24.0f, 0.05f },
        { "output level +24 dB", { 48000.0, 40.0f, 18000.0f, 24.0f }, 1000.0, 24.0f, 0.05f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (toneGainDb (c.settings, c.frequency), c.expectedDb, c.toleranceDb) << c.name;
}

TEST (PostFilterStage, OutputLevelScalesByTheDecibelGain)
{
    const struct
    {
        float outputDb, factor;
    } cases[] = { { -24.0f, 0.0630957f }, { 24.0f, 15.848932f } };

    for (const auto& c : cases)
    {
        auto neutral = preparedPost ({ 48000.0, 40.0f, 18000.0f, 0.0f });
        auto scaled = preparedPost ({ 48000.0, 40.0f, 18000.0f, c.outputDb });
        auto reference = sine (1000.0, 48000.0, 4800);
        auto output = reference;
        processMono (neutral, reference);
        processMono (scaled, output);
        // The tone has 48 samples per cycle, so a stride of 97 moves the phase on by one sample
        // each time and the 50 checks cover the whole cycle.
        for (size_t i = 0; i < output.size(); i += 97)
            ASSERT_NEAR (output[i], reference[i] * c.factor, 1.0e-5f * c.factor) << c.outputDb << " dB, sample " << i;
    }
}

TEST (PostFilterStage, ConstantInputDecaysToZero)
{
    auto post = preparedPost ({});
    std::vector<float> samples (96000, 0.5f);
    processMono (post, samples);
    EXPECT_LT (chain_test::peakOf (samples.data(), 48000, 96000), 1.0e-6f);
}

TEST (PostFilterStage, LowPassGlidesGeometricallyOver20Ms)
{
    auto post = preparedPost ({ 48000.0, 80.0f, 3000.0f });
    post.setLowPassFrequency (18000.0f);
    auto samples = sine (1000.0, 48000.0, 960);

    processMono (post, samples, 0, 480);
    // Half of the 960-sample glide has run. A geometric glide is then at sqrt (3000 * 18000),
    // about 7348 Hz, where a linear one would be at 10500 Hz.
    EXPECT_NEAR (post.getCurrentLowPassCutoff(), std::sqrt (3000.0f * 18000.0f), 10.0f);
    processMono (post, samples, 480, 480);
    EXPECT_FLOAT_EQ (post.getCurrentLowPassCutoff(), 18000.0f);
}

// A call is cut into runs of 16 samples counted from its own start. Calls of 16 and 4 therefore
// update the coefficients at the same samples as one call of 20, while two calls of 10 update them
// at sample 10 instead of 16.
TEST (PostFilterStage, TwentySampleBlockRunsAsSixteenPlusFour)
{
    auto whole = preparedPost ({ 48000.0, 80.0f, 3000.0f });
    auto split = preparedPost ({ 48000.0, 80.0f, 3000.0f });
    auto otherSplit = preparedPost ({ 48000.0, 80.0f, 3000.0f });
    for (auto* post : { &whole, &split, &otherSplit })
        post->setLowPassFrequency (18000.0f);

    const auto input = sine (5000.0, 48000.0, 20);
    auto a = input, b = input, c = input;
    processMono (whole, a);
    processMono (split, b, 0, 16);
    processMono (split, b, 16, 4);
    processMono (otherSplit, c, 0, 10);
    processMono (otherSplit, c, 10, 10);

    EXPECT_EQ (a, b);
    EXPECT_NE (a, c) << "the coefficients follow the glide once per 16 samples";
    // The cutoff ratio is 18000 / 3000 = 6 and 20 of 960 glide samples have passed, which gives
    // about 3114 Hz.
    EXPECT_NEAR (whole.getCurrentLowPassCutoff(), 3000.0f * std::pow (6.0f, 20.0f / 960.0f), 0.01f);
}

TEST (PostFilterStage, NonFiniteInputSilencesOnlyUntilTheFiltersAreClean)
{
    const struct
    {
        const char* name;
        float bad;
        // A multiple of 16, because the output recovers at the start of a run: the bad sample 20
        // lies in the run 16 to 31.
        int resumesAt;
    } cases[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), 32 },
        { "infinity", std::numeric_limits<float>::infinity(), 48 },
    };

    for (const auto& c : cases)
    {
        auto post = preparedPost ({});
        auto samples = sine (1000.0, 48000.0, 96);
        samples[20] = c.bad;
        processMono (post, samples);

        // Samples ahead of the bad one in the same run must survive, so the guard may not mute the
        // run as a whole.
        for (int i = 16; i < 20; ++i)
            EXPECT_NE (samples[(size_t) i], 0.0f) << c.name << " " << i;
        for (int i = 20; i < 32; ++i)
            EXPECT_EQ (samples[(size_t) i], 0.0f) << c.name << " " << i;
        for (int i = c.resumesAt; i < 96; ++i)
        {
            EXPECT_TRUE (std::isfinite (samples[(size_t) i])) << c.name << " " << i;
            EXPECT_NE (samples[(size_t) i], 0.0f) << c.name << " " << i;
        }
    }
}
