#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velmora_render
{
/** One guitar string as a Karplus-Strong loop: a delay line one period long, a two-point
    average for the losses of a real string, a per-period gain for its ring time, and a
    pick excitation of band-limited noise with the comb notch of the picking position. */
class PluckedString
{
public:
    explicit PluckedString (double sampleRate);

    /** Starts a note; `brightness` 0..1 is how hard and near the bridge it is picked. */
    void pluck (double frequency, float level, float brightness, juce::Random& random);

    /** A fretting hand resting on the string: it dies away within a few tens of ms. */
    void mute();

    float nextSample();

private:
    double rate;
    std::vector<float> loop;
    double periodSamples = 100.0;
    int writeIndex = 0;
    float loopGain = 0.0f;
    float previousTap = 0.0f;
};
} // namespace velmora_render
