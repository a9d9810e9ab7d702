#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace velmora_render
{
/** The average power spectrum of a whole signal (all channels mixed), in dB relative to a
    full-scale sine, one value per FFT bin from 0 Hz to half the sample rate. */
struct LongTermSpectrum
{
    std::vector<float> binDb;
    double binHz = 0.0;

    float levelAt (double frequency) const;
};

/** Builds the long-term spectrum from a signal given block by block, holding one frame. */
class LongTermSpectrumBuilder
{
public:
    LongTermSpectrumBuilder (int channels, double sampleRate);
    ~LongTermSpectrumBuilder();

    /** Samples [0, count) of the first `channels` channels of `audio`, following what came before. */
    void add (const juce::AudioBuffer<float>& audio, int count);

    LongTermSpectrum result();

private:
    void addFrame (size_t available);

    struct Transform;
    int channels;
    double sampleRate;
    std::unique_ptr<Transform> transform;
    std::vector<float> mixed; // the samples of the frame in progress
    std::vector<double> power;
    int frames = 0;
};

} // namespace velmora_render
