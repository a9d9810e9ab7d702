/*
 * Averages the power spectrum of a signal over half-overlapping Hann-windowed frames. add() mixes
 * the channels to mono and queues the samples; whenever 8192 have gathered, addFrame() adds their
 * power per bin to a running sum. result() divides by the frame count and converts to decibels
 * relative to a full-scale sine, and levelAt() reads between the bins of that curve.
 */
#include "LongTermSpectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace velmora_render
{
namespace
{
constexpr int fftOrder = 13; // 8192 points: below 6 Hz per bin at 48 kHz
constexpr int frameSize = 1 << fftOrder;
constexpr int hop = frameSize / 2;
constexpr float floorDb = -160.0f;
} // namespace

float LongTermSpectrum::levelAt (double frequency) const
{
    if (binDb.empty() || binHz <= 0.0)
        return floorDb;
    // At 48 kHz a bin is 5.859 Hz wide, so 1000 Hz falls at 170.67: two thirds of the way from bin
    // 170 to 171. Frequencies outside the range take the nearest end bin.
    const auto position = juce::jlimit (0.0, (double) binDb.size() - 1.0, frequency / binHz);
    const auto lower = (size_t) position;
    // On the last bin lower + 1 would run past the end; upper then equals lower.
    const auto upper = std::min (lower + 1, binDb.size() - 1);
    const auto fraction = (float) (position - (double) lower);
    return binDb[lower] + fraction * (binDb[upper] - binDb[lower]);
}

struct LongTermSpectrumBuilder::Transform
{
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) frameSize, juce::dsp::WindowingFunction<float>::hann, false };
    // Twice the frame size, because the transform works in place and needs room for complex
    // values.
    std::vector<float> frame = std::vector<float> ((size_t) frameSize * 2);
};

LongTermSpectrumBuilder::LongTermSpectrumBuilder (int channelCount, double rate)
    : channels (channelCount), sampleRate (rate), transform (std::make_unique<Transform>()),
      power ((size_t) frameSize / 2 + 1, 0.0)
{
    mixed.reserve ((size_t) frameSize);
}

LongTermSpectrumBuilder::~LongTermSpectrumBuilder() = default;

void LongTermSpectrumBuilder::add (const juce::AudioBuffer<float>& audio, int count)
{
    for (int n = 0; n < count; ++n)
    {
        float sample = 0.0f;
        // Dividing by the channel count keeps a signal that is identical on both sides at its own
        // level.
        for (int c = 0; c < channels; ++c)
            sample += audio.getSample (c, n) / (float) channels;
        mixed.push_back (sample);
        if (mixed.size() == (size_t) frameSize)
        {
            addFrame (mixed.size());
            // Frames overlap by half.
            mixed.erase (mixed.begin(), mixed.begin() + hop);
        }
    }
}

void LongTermSpectrumBuilder::addFrame (size_t available)
{
    auto& frame = transform->frame;
    // The last transform left its magnitudes here, and a short final frame must be followed by
    // zeros.
    std::fill (frame.begin(), frame.end(), 0.0f);
    std::copy (mixed.begin(), mixed.begin() + (std::ptrdiff_t) available, frame.begin());
    transform->window.multiplyWithWindowingTable (frame.data(), (size_t) frameSize);
    transform->fft.performFrequencyOnlyForwardTransform (frame.data(), true);
    for (size_t bin = 0; bin < power.size(); ++bin)
        power[bin] += (double) frame[bin] * frame[bin];
    ++frames;
}

// May itself add a frame for a short signal, hence not const. That makes frames 1, so a repeated
// call does not add it again.
LongTermSpectrum LongTermSpectrumBuilder::result()
{
    // A signal shorter than one frame is measured as one frame padded with silence.
    if (frames == 0)
        addFrame (mixed.size());

    // A full-scale sine through a Hann window peaks at frameSize / 4 in magnitude.
    const auto reference = (double) frameSize / 4.0;
    LongTermSpectrum spectrum;
    spectrum.binHz = sampleRate / frameSize;
    spectrum.binDb.resize (power.size());
    for (size_t bin = 0; bin < power.size(); ++bin)
    {
        // A sine at half of full scale peaks near 1024 against the reference of 2048, which gives
        // a power of 0.25 and about -6 dB.
        const auto meanPower = power[bin] / juce::jmax (1, frames) / (reference * reference);
        spectrum.binDb[bin] = meanPower > 0.0 ? juce::jmax (floorDb, (float) (10.0 * std::log10 (meanPower))) : floorDb;
    }
    return spectrum;
}

} // namespace velmora_render
