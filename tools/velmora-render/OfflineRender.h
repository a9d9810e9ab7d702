#pragma once

#include "ChannelPlan.h"
#include "LoadedPlugin.h"

#include <functional>

namespace velmora_render
{
struct RenderResult
{
    juce::int64 outputLength = 0; // input length plus the tail
    int latencySamples = 0;
    double tailSeconds = 0.0;
    double wallSeconds = 0.0;
    juce::String warning; // set when the plug-in changed its latency after the output had begun
};

/** How long a bounce holds its output back before it streams, so that the latency it cuts is
    the one the plug-in settles on. A plug-in may re-report its latency some wall-clock time
    after a change its state made (on its own timer), so the hold counts wall time as well as
    audio, within a bound on the memory it takes. */
struct LatencySettling
{
    double leastAudioSeconds = 1.0; // and at least 8 blocks
    double leastWallSeconds = 0.5;
    double mostAudioSeconds = 30.0;
};

/** Called after each block with the fraction done and the speed so far (times real time). */
using RenderProgressCallback = std::function<void (double fractionDone, double timesRealTime)>;

/** Fills samples [0, count) of the block's `plan.inputs` channels with the input from `start` on. */
using InputProvider = std::function<void (juce::AudioBuffer<float>& block, juce::int64 start, int count)>;

/** Where the output goes: `begin` learns its length (input plus tail) before any of it, then
    `take` gets samples [0, count) of each next piece, `plan.outputs` channels, in order. */
struct OutputConsumer
{
    std::function<void (juce::int64 outputLength)> begin;
    std::function<void (const juce::AudioBuffer<float>& block, int count)> take;
};

/** Bounces `inputLength` samples through the plug-in as a DAW's export does: non-realtime
    mode, fixed blocks, the reported latency removed from the start and the plug-in's tail
    rendered after the input. The output is handed on block by block, so memory stays flat
    whatever the length: only the start is held back (see LatencySettling) and cut by the
    latency reported by then. A latency reported later applies from where it is reported, and
    the result's warning says so. The plug-in's state must already be set. */
RenderResult renderOffline (LoadedPlugin& plugin, juce::int64 inputLength, const InputProvider& input, double sampleRate,
                            int blockSize, const ChannelPlan& plan, const OutputConsumer& output,
                            const RenderProgressCallback& progress = {}, const LatencySettling& settling = {});

struct RenderedBuffer : RenderResult
{
    juce::AudioBuffer<float> output; // aligned with the input, input length plus the tail
};

/** The same bounce of a signal in memory (already `plan.inputs` wide), into memory. */
RenderedBuffer renderOffline (LoadedPlugin& plugin, const juce::AudioBuffer<float>& input, double sampleRate,
                              int blockSize, const ChannelPlan& plan, const LatencySettling& settling = {});
} // namespace velmora_render
