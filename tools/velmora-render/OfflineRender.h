#pragma once

#include "ChannelPlan.h"
#include "LoadedPlugin.h"

#include <functional>

namespace velmora_render
{
struct RenderResult
{
    juce::AudioBuffer<float> output; // aligned with the input, input length plus the tail
    int latencySamples = 0;
    double tailSeconds = 0.0;
    double wallSeconds = 0.0;
};

/** Called after each block with the fraction done and the speed so far (times real time). */
using RenderProgressCallback = std::function<void (double fractionDone, double timesRealTime)>;

/** Bounces `input` (already `plan.inputs` wide) through the plug-in as a DAW's export
    does: non-realtime mode, fixed blocks, the reported latency removed from the start and
    the plug-in's tail rendered after the input. The plug-in's state must already be set. */
RenderResult renderOffline (LoadedPlugin& plugin, const juce::AudioBuffer<float>& input, double sampleRate,
                            int blockSize, const ChannelPlan& plan, const RenderProgressCallback& progress = {});
} // namespace velmora_render
