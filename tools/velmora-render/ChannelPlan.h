#pragma once

#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace velmora_render
{
/** The plug-in's bus widths for a render. */
struct ChannelPlan
{
    int inputs = 2, outputs = 2;
};

ChannelPlan planChannels (ChannelLayout layout, int inputFileChannels);

/** Samples [0, count) of `source` into `dest`'s first `channels` channels: a mono source is
    copied to both sides, a stereo source is summed to mono at half level each. */
void copyWithChannelCount (const juce::AudioBuffer<float>& source, int sourceChannels, int count,
                           juce::AudioBuffer<float>& dest, int channels);

juce::String describe (const ChannelPlan& plan);
} // namespace velmora_render
