#include "LevelSummary.h"

#include <cmath>

namespace velmora_render
{
Levels measureLevels (const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0, sumOfSquares = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const auto* samples = audio.getReadPointer (c);
        for (int n = 0; n < audio.getNumSamples(); ++n)
        {
            peak = std::max (peak, (double) std::abs (samples[n]));
            sumOfSquares += (double) samples[n] * samples[n];
        }
    }

    Levels levels;
    const auto count = (double) audio.getNumChannels() * audio.getNumSamples();
    if (peak > 0.0)
        levels.peakDbfs = 20.0 * std::log10 (peak);
    if (sumOfSquares > 0.0 && count > 0.0)
        levels.rmsDbfs = 10.0 * std::log10 (sumOfSquares / count);
    return levels;
}

juce::String formatDbfs (double dbfs)
{
    return (std::isfinite (dbfs) ? juce::String (dbfs, 1) : juce::String ("-inf")) + " dBFS";
}
} // namespace velmora_render
