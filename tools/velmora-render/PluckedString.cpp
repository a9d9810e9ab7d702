/*
 * Synthesises a plucked string by feeding a circular buffer back into itself. pluck() sets the
 * delay and the gain per period and mixes a shaped noise burst into the cells about to be read;
 * nextSample() then reads one period back, filters, and writes the result at the write position.
 * mute() only lowers the gain. Until the first pluck both buffer and gain are zero, so the output
 * is silence.
 */
#include "PluckedString.h"

#include <cmath>

namespace velmora_render
{
namespace
{
constexpr double lowestFrequency = 40.0;
constexpr double ringSecondsLow = 5.0, ringSecondsHigh = 2.2;
constexpr double mutedRingSeconds = 0.06;
constexpr double pickPosition = 0.14; // fraction of the string from the bridge

// For example, a period of 480 samples at 48000 Hz passes 500 times in 5 s, so the gain is
// 10^(-3/500), about 0.986.
float gainForRingTime (double periodSamples, double sampleRate, double ringSeconds)
{
    // -60 dB after ringSeconds, spread over the periods in that time.
    return (float) std::pow (10.0, -3.0 * periodSamples / (ringSeconds * sampleRate));
}
} // namespace

PluckedString::PluckedString (double sampleRate)
    : rate (sampleRate), loop ((size_t) std::ceil (sampleRate / lowestFrequency) + 4, 0.0f)
{
}

void PluckedString::pluck (double frequency, float level, float brightness, juce::Random& random)
{
    // The averaging filter adds half a sample of delay to the loop.
    periodSamples = juce::jlimit (2.0, (double) loop.size() - 3.0, rate / frequency - 0.5);
    // Ring time falls evenly per octave: 5 s at 82.4 Hz and below, about 4.1 s at 164.8 Hz, and
    // 2.2 s from three octaves up.
    const auto ring = juce::jmap (juce::jlimit (0.0, 1.0, std::log2 (frequency / 82.4) / 3.0),
                                  ringSecondsLow, ringSecondsHigh);
    loopGain = gainForRingTime (periodSamples, rate, ring);

    const auto length = (int) periodSamples;
    std::vector<float> excitation ((size_t) length, 0.0f);
    // Brightness 0 gives 0.75, so the low-pass moves a quarter of the way to each new noise value;
    // brightness 1 gives 0.15 and lets far more treble through.
    const float smoothing = 0.75f - 0.6f * juce::jlimit (0.0f, 1.0f, brightness);
    float lowPassed = 0.0f, mean = 0.0f;
    for (auto& sample : excitation)
    {
        lowPassed += (1.0f - smoothing) * ((random.nextFloat() * 2.0f - 1.0f) - lowPassed);
        sample = lowPassed;
        mean += sample / (float) length;
    }

    // At least 1, because a notch of 0 would subtract each sample from itself and leave silence. A
    // length of 100 gives 14.
    const int notch = juce::jmax (1, (int) std::lround (pickPosition * length));
    // Starts above zero so that the division by it below is always defined.
    float peak = 1.0e-6f;
    std::vector<float> picked ((size_t) length, 0.0f);
    for (int i = 0; i < length; ++i)
    {
        const float delayed = i >= notch ? excitation[(size_t) (i - notch)] - mean : 0.0f;
        picked[(size_t) i] = (excitation[(size_t) i] - mean) - delayed;
        peak = juce::jmax (peak, std::abs (picked[(size_t) i]));
    }

    // The new excitation is added to whatever still rings, as on a real string.
    const auto size = (int) loop.size();
    for (int i = 0; i < length; ++i)
    {
        // Fills the `length` cells just behind the write position, the next to be read. Adding
        // `size` keeps the index from going negative when the write position is near 0.
        auto& cell = loop[(size_t) ((writeIndex - length + i + size) % size)];
        cell = 0.3f * cell + level * picked[(size_t) i] / peak;
    }
}

void PluckedString::mute()
{
    // Taking the minimum means a mute never makes a note ring longer; the next pluck sets the gain
    // afresh.
    loopGain = juce::jmin (loopGain, gainForRingTime (periodSamples, rate, mutedRingSeconds));
}

float PluckedString::nextSample()
{
    const auto size = (int) loop.size();
    const double readPosition = writeIndex - periodSamples;
    // floor, not a cast, because the position can be negative: write index 10 and period 108.59
    // give -98.59, so base is -99 and the fraction 0.41.
    const auto base = (int) std::floor (readPosition);
    const auto fraction = (float) (readPosition - base);
    const float a = loop[(size_t) ((base + size) % size)];
    const float b = loop[(size_t) ((base + 1 + size) % size)];
    const float tap = a + fraction * (b - a);

    const float output = loopGain * 0.5f * (tap + previousTap);
    previousTap = tap;
    loop[(size_t) writeIndex] = output;
    writeIndex = (writeIndex + 1) % size;
    return output;
}
} // namespace velmora_render
