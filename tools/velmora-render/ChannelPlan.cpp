/*
 * Settles the input and output channel counts for a render, fits audio from one channel count to
 * another, and puts a plan into words.
 */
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
        // Left to the file's channel count below, so a six-channel file still gets 2 in and 2 out.
        case ChannelLayout::matchInput: break;
    }
    // A guitar DI is mono; a DAW usually puts the amp on a stereo track.
    return inputFileChannels > 1 ? ChannelPlan { 2, 2 } : ChannelPlan { 1, 2 };
}

void copyWithChannelCount (const juce::AudioBuffer<float>& source, int sourceChannels, int count,
                           juce::AudioBuffer<float>& dest, int channels)
{
    if (sourceChannels == channels)
    {
        for (int c = 0; c < channels; ++c)
            dest.copyFrom (c, 0, source, c, 0, count);
        return;
    }

    if (channels == 1)
    {
        // Averaging keeps the mix within the sources' peak: two channels at 0.8 give 0.4 + 0.4 =
        // 0.8, not 1.6.
        const auto gain = 1.0f / (float) sourceChannels;
        dest.copyFrom (0, 0, source.getReadPointer (0), count, gain);
        for (int c = 1; c < sourceChannels; ++c)
            dest.addFrom (0, 0, source, c, 0, count, gain);
        return;
    }

    // Takes the first source channel alone, so a mono source sounds equally on both sides.
    for (int c = 0; c < channels; ++c)
        dest.copyFrom (c, 0, source, 0, 0, count);
}

juce::String describe (const ChannelPlan& plan)
{
    if (plan.inputs == plan.outputs)
        return plan.inputs == 1 ? "mono" : "stereo";
    return plan.inputs == 1 ? "mono-to-stereo" : "stereo-to-mono";
}
} // namespace velmora_render
