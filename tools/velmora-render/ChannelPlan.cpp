#include "ChannelPlan.h"

namespace velmora_render
{
ChannelPlan planChannels (ChannelLayout layout, int inputFileChannels)
{
    switch (layout)
    {
        case ChannelLayout::mono: return { 1, 1 };
        case ChannelLayout::stereo: return { 2, 2 };
        case ChannelLayout::monoToStereo: return { 1, 2 };
        case ChannelLayout::matchInput: break;
    }
    // A guitar DI is mono; a DAW usually puts the amp on a stereo track.
    return inputFileChannels > 1 ? ChannelPlan { 2, 2 } : ChannelPlan { 1, 2 };
}

juce::AudioBuffer<float> withChannelCount (const juce::AudioBuffer<float>& source, int channels)
{
    const auto length = source.getNumSamples();
    juce::AudioBuffer<float> result (channels, length);
    result.clear();
    if (source.getNumChannels() == channels)
    {
        result.makeCopyOf (source);
        return result;
    }

    if (channels == 1)
    {
        const auto gain = 1.0f / (float) source.getNumChannels();
        for (int c = 0; c < source.getNumChannels(); ++c)
            result.addFrom (0, 0, source, c, 0, length, gain);
        return result;
    }

    for (int c = 0; c < channels; ++c)
        result.copyFrom (c, 0, source, 0, 0, length);
    return result;
}

juce::String describe (const ChannelPlan& plan)
{
    if (plan.inputs == plan.outputs)
        return plan.inputs == 1 ? "mono" : "stereo";
    return plan.inputs == 1 ? "mono-to-stereo" : "stereo-to-mono";
}
} // namespace velmora_render
