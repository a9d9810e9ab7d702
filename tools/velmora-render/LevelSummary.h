#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace velmora_render
{
struct Levels
{
    double peakDbfs = -std::numeric_limits<double>::infinity();
    double rmsDbfs = -std::numeric_limits<double>::infinity();
    double loudnessLufs = -std::numeric_limits<double>::infinity(); // EBU R128 integrated
    double truePeakDbtp = -std::numeric_limits<double>::infinity(); // EBU R128 true peak (4x oversampled)
};

/** Sample peak and RMS over all channels in dB relative to full scale, and the EBU R128
    integrated loudness and true peak, gathered block by block. Mono counts as one channel,
    as EBU R128 measures a mono programme. */
class LevelMeasurement
{
public:
    LevelMeasurement (int channels, double sampleRate);
    ~LevelMeasurement();

    /** Samples [0, count) of the first `channels` channels of `audio`, following what came before. */
    void add (const juce::AudioBuffer<float>& audio, int count);

    Levels result() const;

private:
    struct Loudness;
    int channels;
    double peak = 0.0, sumOfSquares = 0.0;
    juce::int64 samples = 0;
    std::unique_ptr<Loudness> loudness;
};

/** "-3.2 dBFS", or "-inf dBFS" for silence; likewise with the unit given. */
juce::String formatLevel (double level, const char* unit);
inline juce::String formatDbfs (double dbfs) { return formatLevel (dbfs, "dBFS"); }
} // namespace velmora_render
