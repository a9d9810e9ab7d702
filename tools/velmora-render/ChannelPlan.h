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

/** `source` with `channels` channels: a mono source is copied to both sides, a stereo
    source is summed to mono at half level each. */
juce::AudioBuffer<float> withChannelCount (const juce::AudioBuffer<float>& source, int channels);

juce::String describe (const ChannelPlan& plan);
} // namespace velmora_render
