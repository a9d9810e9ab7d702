// The summary's levels: sample peak and RMS as before, and EBU R128 integrated loudness and
// true peak, measured on signals whose figures are known.

#include "LevelSummary.h"

#include <gtest/gtest.h>

namespace
{
struct LevelCase
{
    const char* name;
    int channels;
    double amplitude, frequencyHz, phase;
    double peakDbfs, rmsDbfs, loudnessLufs, truePeakDbtp; // loudness NaN: not checked
};

class SummaryLevels : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (SummaryLevels, MatchTheSignalsKnownFigures)
{
    const auto& level = GetParam();
    constexpr double rate = 48000.0;
    constexpr int length = 10 * 48000;
    juce::AudioBuffer<float> signal (level.channels, length);
    for (int c = 0; c < level.channels; ++c)
        for (int n = 0; n < length; ++n)
            signal.setSample (c, n, (float) (level.amplitude
                                             * std::sin (juce::MathConstants<double>::twoPi * level.frequencyHz * n / rate + level.phase)));

    // Given in odd blocks, as the renderer's output arrives.
    velmora_render::LevelMeasurement measurement (level.channels, rate);
    juce::AudioBuffer<float> block (level.channels, 1000);
    for (int start = 0; start < length; start += 777)
    {
        const auto count = juce::jmin (777, length - start);
        for (int c = 0; c < level.channels; ++c)
            block.copyFrom (c, 0, signal, c, start, count);
        measurement.add (block, count);
    }
    const auto levels = measurement.result();

    EXPECT_NEAR (levels.peakDbfs, level.peakDbfs, 0.05);
    EXPECT_NEAR (levels.rmsDbfs, level.rmsDbfs, 0.05);
    if (! std::isnan (level.loudnessLufs))
    {
        EXPECT_NEAR (levels.loudnessLufs, level.loudnessLufs, 0.1); // the tolerance of EBU's own test signals
    }
    EXPECT_NEAR (levels.truePeakDbtp, level.truePeakDbtp, 0.2);
}

const double minus23 = std::pow (10.0, -23.0 / 20.0);
const double sqrtHalf = std::sqrt (0.5);

INSTANTIATE_TEST_SUITE_P (
    KnownSignals, SummaryLevels,
    ::testing::Values (
        // EBU's first loudness test signal: a stereo 1 kHz sine at -23 dBFS reads -23 LUFS.
        LevelCase { "StereoSineAtMinus23", 2, minus23, 1000.0, 0.0, -23.0, -26.01, -23.0, -23.0 },
        // One channel carries half the power of two.
        LevelCase { "MonoSineAtMinus23", 1, minus23, 1000.0, 0.0, -23.0, -26.01, -26.01, -23.0 },
        // At a quarter of the rate, 45 degrees off, every sample misses the crest by 3 dB:
        // the true peak finds the crest between the samples, the sample peak cannot.
        LevelCase { "PeakBetweenSamples", 2, 0.5, 12000.0, juce::MathConstants<double>::pi / 4.0,
                    20.0 * std::log10 (0.5 * sqrtHalf), 20.0 * std::log10 (0.5 * sqrtHalf), std::nan (""), -6.02 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (SummaryLevels, SilenceReadsMinusInfinity)
{
    velmora_render::LevelMeasurement measurement (2, 44100.0);
    juce::AudioBuffer<float> silence (2, 44100);
    silence.clear();
    measurement.add (silence, silence.getNumSamples());
    const auto levels = measurement.result();
    for (const auto level : { levels.peakDbfs, levels.rmsDbfs, levels.loudnessLufs, levels.truePeakDbtp })
        EXPECT_TRUE (std::isinf (level) && level < 0.0) << level;
    EXPECT_EQ (velmora_render::formatLevel (levels.loudnessLufs, "LUFS"), "-inf LUFS");
}
} // namespace
