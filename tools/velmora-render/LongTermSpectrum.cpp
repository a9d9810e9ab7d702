#include "LongTermSpectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace velmora_render
{
namespace
{
constexpr int fftOrder = 13; // 8192 points: below 6 Hz per bin at 48 kHz
constexpr float floorDb = -160.0f;
} // namespace

float LongTermSpectrum::levelAt (double frequency) const
{
    if (binDb.empty() || binHz <= 0.0)
        return floorDb;
    const auto position = juce::jlimit (0.0, (double) binDb.size() - 1.0, frequency / binHz);
    const auto lower = (size_t) position;
    const auto upper = std::min (lower + 1, binDb.size() - 1);
    const auto fraction = (float) (position - (double) lower);
    return binDb[lower] + fraction * (binDb[upper] - binDb[lower]);
}

LongTermSpectrum measureLongTermSpectrum (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    constexpr int size = 1 << fftOrder;
    constexpr int hop = size / 2;
    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);

    std::vector<double> power ((size_t) size / 2 + 1, 0.0);
    std::vector<float> frame ((size_t) size * 2);
    int frames = 0;
    const auto length = audio.getNumSamples();
    const auto channels = audio.getNumChannels();

    for (int start = 0; start + size <= juce::jmax (length, size); start += hop)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < size && start + n < length; ++n)
                frame[(size_t) n] += audio.getSample (c, start + n) / (float) channels;
        window.multiplyWithWindowingTable (frame.data(), (size_t) size);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);
        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += (double) frame[bin] * frame[bin];
        ++frames;
    }

    // A full-scale sine through a Hann window peaks at size / 4 in magnitude.
    const auto reference = (double) size / 4.0;
    LongTermSpectrum spectrum;
    spectrum.binHz = sampleRate / size;
    spectrum.binDb.resize (power.size());
    for (size_t bin = 0; bin < power.size(); ++bin)
    {
        const auto meanPower = power[bin] / juce::jmax (1, frames) / (reference * reference);
        spectrum.binDb[bin] = meanPower > 0.0 ? juce::jmax (floorDb, (float) (10.0 * std::log10 (meanPower))) : floorDb;
    }
    return spectrum;
}
} // namespace velmora_render
