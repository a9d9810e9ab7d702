#include "OfflineRender.h"
#include "RecentSamples.h"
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


/** Hands samples of the raw output on in order, in pieces of at most one block. */
class OutputPieces
{
public:
    OutputPieces (const OutputConsumer& consumerToUse, int channels, int blockSize)
        : consumer (consumerToUse), piece (channels, blockSize)
    {
    }

    /** Raw samples [first, first + count). */
    void pass (const RecentSamples& raw, juce::int64 first, juce::int64 count)
    {
        for (juce::int64 done = 0; done < count;)
        {
            const auto n = (int) juce::jmin ((juce::int64) piece.getNumSamples(), count - done);
            raw.copyTo (piece, first + done, n);
            consumer.take (piece, n);
            done += n;
        }
    }

    /** `count` samples of silence. */
    void passSilence (juce::int64 count)
    {
        for (juce::int64 done = 0; done < count;)
        {
            const auto n = (int) juce::jmin ((juce::int64) piece.getNumSamples(), count - done);
            piece.clear();
            consumer.take (piece, n);
            done += n;
        }
    }

private:
    const OutputConsumer& consumer;
    juce::AudioBuffer<float> piece;
};

// Once streaming, the raw output is kept this far back, so that a latency that drops later
// can still be cut from the samples it needs.
constexpr int latencyDropKept = 65536;
} // namespace

RenderResult renderOffline (LoadedPlugin& plugin, juce::int64 inputLength, const InputProvider& input, double sampleRate,
                            int blockSize, const ChannelPlan& plan, const OutputConsumer& output,
                            const RenderProgressCallback& progress, const LatencySettling& settling)
{
    auto& instance = *plugin.instance;
    prepareForBounce (instance, sampleRate, blockSize, plan);

    RenderResult result;
    result.tailSeconds = tailSecondsOf (instance);
    const auto outputLength = inputLength + (juce::int64) std::lround (result.tailSeconds * sampleRate);
    result.outputLength = outputLength;
    if (output.begin)
        output.begin (outputLength);

    juce::AudioBuffer<float> block (juce::jmax (plan.inputs, plan.outputs), blockSize);
    juce::MidiBuffer noMidi;
    OutputPieces pieces (output, plan.outputs, blockSize);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto wallSeconds = [started] { return (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0; };

    // The latency is read after every block: an LV2 plug-in reports it through a port written
    // before its block runs, and a plug-in may re-report it a little later (after a change of
    // oversampling made by the state). So the start is held back and cut by the figure seen by
    // then; after that the output streams.
    const auto leastHeld = juce::jmax ((juce::int64) 8 * blockSize, (juce::int64) std::ceil (settling.leastAudioSeconds * sampleRate));
    const auto mostHeld = juce::jmax (leastHeld, (juce::int64) std::ceil (settling.mostAudioSeconds * sampleRate));
    RecentSamples raw (plan.outputs, (int) juce::jmin (mostHeld, leastHeld * 2) + blockSize);
    bool streaming = false;

    int latency = 0;
    juce::int64 processed = 0, handedOn = 0;
    auto handOn = [&]
    {
        // Output sample s answers raw sample s + latency.
        const auto available = juce::jmin (outputLength, raw.end() - latency);
        if (handedOn + latency < raw.oldest())
        {
            // A drop larger than what is kept: silence stands for what is gone, so that the
            // output keeps its length.
            const auto gap = juce::jmin (available, raw.oldest() - latency) - handedOn;
            pieces.passSilence (gap);
            handedOn += gap;
        }
        if (available > handedOn)
            pieces.pass (raw, handedOn + latency, available - handedOn);
        handedOn = juce::jmax (handedOn, available);
    };

    while (processed < outputLength + latency)
    {
        const auto count = (int) juce::jmin ((juce::int64) blockSize, outputLength + latency - processed);
        block.setSize (block.getNumChannels(), count, false, false, true);
        block.clear();
        const auto fromInput = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, inputLength - processed);
        if (fromInput > 0)
            input (block, processed, fromInput);

        instance.processBlock (block, noMidi);

        if (! streaming && raw.end() + count > raw.capacity())
            raw.resize ((int) juce::jmin (mostHeld + blockSize, 2 * (raw.end() + count)));
        raw.append (block, count);
        const auto blockStart = processed;
        processed += count;

        const auto reported = reportedLatency (plugin);
        if (streaming && reported != latency && result.warning.isEmpty())
            result.warning = "the plug-in changed its latency from " + juce::String (latency) + " to " + juce::String (reported)
                             + " samples after " + juce::String (blockStart / sampleRate, 2)
                             + " s; the output follows the new figure from there";
        latency = reported;

        if (! streaming && processed >= leastHeld && (wallSeconds() >= settling.leastWallSeconds || processed >= mostHeld))
        {
            streaming = true;
            handOn();
            raw.resize (blockSize + latencyDropKept);
        }
        else if (streaming)
            handOn();

        if (progress)
        {
            const auto elapsed = wallSeconds();
            const auto fraction = (double) processed / (double) (outputLength + latency);
            progress (juce::jmin (1.0, fraction), elapsed > 0.0 ? processed / sampleRate / elapsed : 0.0);
        }
    }
    handOn();

    result.wallSeconds = wallSeconds();
    result.latencySamples = latency;
    instance.releaseResources();
    return result;
}

RenderedBuffer renderOffline (LoadedPlugin& plugin, const juce::AudioBuffer<float>& input, double sampleRate,
                              int blockSize, const ChannelPlan& plan, const LatencySettling& settling)
{
    RenderedBuffer rendered;
    juce::AudioBuffer<float> output (plan.outputs, 0);
    int written = 0;
    auto readInput = [&] (juce::AudioBuffer<float>& block, juce::int64 start, int count)
    {
        for (int c = 0; c < plan.inputs; ++c)
            block.copyFrom (c, 0, input, c, (int) start, count);
    };
    OutputConsumer keepOutput;
    keepOutput.take = [&] (const juce::AudioBuffer<float>& block, int count)
    {
        if (written + count > output.getNumSamples())
            output.setSize (plan.outputs, juce::jmax (2 * output.getNumSamples(), written + count), true, true, false);
        for (int c = 0; c < plan.outputs; ++c)
            output.copyFrom (c, written, block, c, 0, count);
        written += count;
    };
    static_cast<RenderResult&> (rendered) =
        renderOffline (plugin, input.getNumSamples(), readInput, sampleRate, blockSize, plan, keepOutput, {}, settling);
    rendered.output.setSize (plan.outputs, written);
    for (int c = 0; c < plan.outputs; ++c)
        rendered.output.copyFrom (c, 0, output, c, 0, written);
    return rendered;
}
} // namespace velmora_render
