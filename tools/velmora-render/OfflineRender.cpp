#include "OfflineRender.h"
#include "RenderError.h"

#include <cmath>

namespace velmora_render
{
namespace
{
// What the plug-in reports as its tail; used when a host format does not pass it on.
constexpr double fallbackTailSeconds = 2.5;

juce::AudioChannelSet channelSet (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

double tailSecondsOf (juce::AudioPluginInstance& instance)
{
    const auto reported = instance.getTailLengthSeconds();
    return std::isfinite (reported) && reported > 0.0 && reported < 60.0 ? reported : fallbackTailSeconds;
}

void prepareForBounce (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, const ChannelPlan& plan)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (plan.inputs));
    layout.outputBuses.add (channelSet (plan.outputs));
    if (! instance.setBusesLayout (layout))
        throw RenderError ("the plug-in does not accept the " + describe (plan).toStdString()
                           + " layout here (LV2 builds take stereo only: try --layout stereo)");

    // As a DAW does for an export: the plug-in may then finish pending work (IR loads)
    // before it processes a block.
    instance.setNonRealtime (true);
    instance.prepareToPlay (sampleRate, blockSize);
}
} // namespace

RenderResult renderOffline (LoadedPlugin& plugin, const juce::AudioBuffer<float>& input, double sampleRate,
                            int blockSize, const ChannelPlan& plan, const RenderProgressCallback& progress)
{
    auto& instance = *plugin.instance;
    prepareForBounce (instance, sampleRate, blockSize, plan);

    RenderResult result;
    result.tailSeconds = tailSecondsOf (instance);
    const auto inputLength = input.getNumSamples();
    const auto outputLength = inputLength + (int) std::lround (result.tailSeconds * sampleRate);
    result.output.setSize (plan.outputs, outputLength);
    result.output.clear();

    juce::AudioBuffer<float> block (juce::jmax (plan.inputs, plan.outputs), blockSize);
    juce::AudioBuffer<float> raw (plan.outputs, outputLength + 2 * blockSize);
    juce::MidiBuffer noMidi;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // The latency is read after every block and the output cut by the last figure: an LV2
    // plug-in reports it through a port written before its block runs, and a plug-in may
    // re-report it a little later (after a change of oversampling made by the state).
    int latency = 0;
    int processed = 0;
    while (processed < outputLength + latency)
    {
        const auto count = juce::jmin (blockSize, outputLength + latency - processed);
        block.setSize (block.getNumChannels(), count, false, false, true);
        block.clear();
        const auto fromInput = juce::jlimit (0, count, inputLength - processed);
        for (int c = 0; c < plan.inputs && fromInput > 0; ++c)
            block.copyFrom (c, 0, input, c, processed, fromInput);

        instance.processBlock (block, noMidi);

        if (processed + count > raw.getNumSamples())
            raw.setSize (plan.outputs, 2 * (processed + count), true, true, false);
        for (int c = 0; c < plan.outputs; ++c)
            raw.copyFrom (c, processed, block, c, 0, count);
        processed += count;
        latency = reportedLatency (plugin);

        if (progress)
        {
            const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
            const auto fraction = (double) processed / (double) (outputLength + latency);
            progress (juce::jmin (1.0, fraction), elapsed > 0.0 ? processed / sampleRate / elapsed : 0.0);
        }
    }

    // Output sample s answers input sample s - latency.
    for (int c = 0; c < plan.outputs; ++c)
        result.output.copyFrom (c, 0, raw, c, latency, outputLength);

    result.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    result.latencySamples = latency;
    instance.releaseResources();
    return result;
}
} // namespace velmora_render
