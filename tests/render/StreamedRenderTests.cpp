// The renderer streams its input and output in blocks; what it writes must be what a bounce
// of the whole signal in memory gives, sample for sample: the same samples, the same
// alignment, the same tail. The reference below is that whole-signal bounce, written out
// plainly, through the same built VST3. The start of a render is held back while the latency
// settles (up to 30 s of audio); one case is long enough to stream past that on any machine.

#include "RendererRun.h"

#include "HostedPlugin.h"
#include "HostedState.h"
#include "LoadedPlugin.h"

#include <gtest/gtest.h>

namespace
{
/** Plays `input` (already as wide as the plug-in's input) through a freshly loaded VST3 in its
    default state, keeps everything in memory and cuts the latency off at the end. */
juce::AudioBuffer<float> wholeSignalBounce (const juce::AudioBuffer<float>& input, double rate, int blockSize,
                                            int outputChannels, int& latency)
{
    auto plugin = velmora_render::loadPluginBundle (velmora_host::defaultVst3Bundle(), rate, blockSize);
    velmora_render::restorePluginState (plugin, velmora_render::readPluginState (plugin));
    auto& instance = *plugin.instance;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (outputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance.setBusesLayout (layout));
    instance.setNonRealtime (true);
    instance.prepareToPlay (rate, blockSize);

    const auto outputLength = input.getNumSamples() + (int) std::lround (instance.getTailLengthSeconds() * rate);
    latency = velmora_render::reportedLatency (plugin);
    juce::AudioBuffer<float> raw (outputChannels, outputLength + latency);
    juce::AudioBuffer<float> block (juce::jmax (input.getNumChannels(), outputChannels), blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < raw.getNumSamples(); start += blockSize)
    {
        const auto count = juce::jmin (blockSize, raw.getNumSamples() - start);
        block.setSize (block.getNumChannels(), count, false, false, true);
        block.clear();
        for (int c = 0; c < input.getNumChannels() && start < input.getNumSamples(); ++c)
            block.copyFrom (c, 0, input, c, start, juce::jmin (count, input.getNumSamples() - start));
        instance.processBlock (block, midi);
        for (int c = 0; c < outputChannels; ++c)
            raw.copyFrom (c, start, block, c, 0, count);
    }
    EXPECT_EQ (velmora_render::reportedLatency (plugin), latency) << "the reference assumes a settled latency";

    juce::AudioBuffer<float> output (outputChannels, outputLength);
    for (int c = 0; c < outputChannels; ++c)
        output.copyFrom (c, 0, raw, c, latency, outputLength);
    instance.releaseResources();
    return output;
}

struct StreamCase
{
    const char* name;
    int fileChannels;
    const char* layout;
    int pluginInputs, pluginOutputs;
    int blockSize;
    double seconds; // past 30 s the output streams however fast the machine renders
    double rate;
};

class StreamedRender : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P (StreamedRender, WritesWhatTheWholeSignalBounceGives)
{
    const auto& streamCase = GetParam();
    const auto rate = streamCase.rate;
    const auto length = (int) (streamCase.seconds * rate);

    // The reference starts from the samples as the 24-bit file stores them.
    juce::AudioBuffer<float> fileAudio (streamCase.fileChannels, length);
    for (int c = 0; c < streamCase.fileChannels; ++c)
        for (int n = 0; n < length; ++n)
        {
            const auto tone = 0.3 * std::sin (0.031 * n * (c + 1)) * std::exp (-0.00004 * (n % 30000));
            fileAudio.setSample (c, n, (float) tone);
        }
    ScratchFolder scratch;
    writeWav (scratch.file ("in.wav"), fileAudio, rate);
    const auto stored = readWav (scratch.file ("in.wav")).samples;

    const auto run = runRenderer ({ "--layout", streamCase.layout, "--block", juce::String (streamCase.blockSize),
                                    scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.messages;
    const auto rendered = readWav (scratch.file ("out.wav"));

    juce::AudioBuffer<float> pluginInput (streamCase.pluginInputs, length);
    for (int c = 0; c < streamCase.pluginInputs; ++c)
    {
        if (streamCase.pluginInputs == stored.getNumChannels())
            pluginInput.copyFrom (c, 0, stored, c, 0, length);
        else if (streamCase.pluginInputs == 1)
        {
            pluginInput.copyFrom (0, 0, stored.getReadPointer (0), length, 0.5f);
            pluginInput.addFrom (0, 0, stored, 1, 0, length, 0.5f);
        }
        else
            pluginInput.copyFrom (c, 0, stored, 0, 0, length);
    }
    int latency = 0;
    const auto reference = wholeSignalBounce (pluginInput, rate, streamCase.blockSize, streamCase.pluginOutputs, latency);

    EXPECT_EQ (reportedLatencyIn (run), latency);
    ASSERT_EQ (rendered.samples.getNumChannels(), reference.getNumChannels());
    ASSERT_EQ (rendered.samples.getNumSamples(), reference.getNumSamples());
    for (int c = 0; c < reference.getNumChannels(); ++c)
        for (int n = 0; n < reference.getNumSamples(); ++n)
            ASSERT_EQ (rendered.samples.getSample (c, n), reference.getSample (c, n)) << "channel " << c << " sample " << n;
}

INSTANTIATE_TEST_SUITE_P (Layouts, StreamedRender,
                          ::testing::Values (StreamCase { "StereoLongEnoughToStream", 2, "stereo", 2, 2, 256, 31.0, 22050.0 },
                                             StreamCase { "MonoToStereoInOddBlocks", 1, "mono-to-stereo", 1, 2, 1000, 2.2, 44100.0 },
                                             StreamCase { "StereoSummedToMono", 2, "mono", 1, 1, 512, 1.7, 48000.0 }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
