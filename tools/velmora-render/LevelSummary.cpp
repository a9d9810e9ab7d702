/*
 * Measures levels block by block: add() folds each block into the sample peak, the sum of squares
 * and the libebur128 state, and result() turns these totals into decibels without resetting them.
 * A figure that cannot be computed, as for silence, keeps its -inf default, which formatLevel()
 * prints as "-inf".
 */
#include "LevelSummary.h"

#include <ebur128.h>

#include <cmath>
#include <vector>

namespace velmora_render
{
struct LevelMeasurement::Loudness
{
    Loudness (int channels, double sampleRate)
        : state (ebur128_init ((unsigned int) channels, (unsigned long) std::lround (sampleRate),
                               EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK))
    {
    }
    ~Loudness()
    {
        if (state != nullptr)
            ebur128_destroy (&state);
    }

    // Null when ebur128_init fails; add() and result() then leave out loudness and true peak,
    // while sample peak and RMS still work.
    ebur128_state* state;
    std::vector<float> interleaved;
};

LevelMeasurement::LevelMeasurement (int channelCount, double sampleRate)
    : channels (channelCount), loudness (std::make_unique<Loudness> (channelCount, sampleRate))
{
}

// Defined here because unique_ptr can only delete Loudness where the type is complete.
LevelMeasurement::~LevelMeasurement() = default;

void LevelMeasurement::add (const juce::AudioBuffer<float>& audio, int count)
{
    for (int c = 0; c < channels; ++c)
    {
        const auto* channel = audio.getReadPointer (c);
        for (int n = 0; n < count; ++n)
        {
            peak = std::max (peak, (double) std::abs (channel[n]));
            sumOfSquares += (double) channel[n] * channel[n];
        }
    }
    samples += count;

    if (loudness->state == nullptr)
        return;
    // The library takes interleaved frames: in stereo, sample 3 of channel 1 lands at index 3 * 2
    // + 1 = 7. The vector is kept between calls, so blocks of a steady size do not allocate again.
    loudness->interleaved.resize ((size_t) count * (size_t) channels);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < count; ++n)
            loudness->interleaved[(size_t) n * (size_t) channels + (size_t) c] = audio.getSample (c, n);
    ebur128_add_frames_float (loudness->state, loudness->interleaved.data(), (size_t) count);
}

Levels LevelMeasurement::result() const
{
    Levels levels;
    // Averaging runs over channels as well as time: a full-scale sine beside a silent channel has
    // a mean square of 0.25, hence -6.0 dBFS.
    const auto count = (double) channels * (double) samples;
    if (peak > 0.0)
        levels.peakDbfs = 20.0 * std::log10 (peak);
    if (sumOfSquares > 0.0 && count > 0.0)
        levels.rmsDbfs = 10.0 * std::log10 (sumOfSquares / count);

    if (loudness->state == nullptr)
        return levels;
    double lufs = 0.0;
    // Below the absolute gate (silence) the library gives -HUGE_VAL, which stays -inf here.
    if (ebur128_loudness_global (loudness->state, &lufs) == EBUR128_SUCCESS && std::isfinite (lufs))
        levels.loudnessLufs = lufs;
    double truePeak = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        double channelPeak = 0.0;
        if (ebur128_true_peak (loudness->state, (unsigned int) c, &channelPeak) == EBUR128_SUCCESS)
            truePeak = std::max (truePeak, channelPeak);
    }
    if (truePeak > 0.0)
        levels.truePeakDbtp = 20.0 * std::log10 (truePeak);
    return levels;
}

juce::String formatLevel (double level, const char* unit)
{
    return (std::isfinite (level) ? juce::String (level, 1) : juce::String ("-inf")) + " " + unit;
}
} // namespace velmora_render
