// The bounce removes exactly the latency the plug-in reports and renders the tail, for any
// block size, whether the latency is known at prepare time (VST3) or only after the first
// block has run (LV2), or is re-reported a few blocks late, and whether the whole output fits
// in what the bounce holds back while the latency settles or streams on past it. A pure delay
// stands in for the plug-in so that the result is exact.

#include "OfflineRender.h"

#include <gtest/gtest.h>

namespace
{
enum class LatencyKnown { atPrepare, afterFirstBlock, afterThirdBlock, afterTwoSeconds }; // of the tests' 8 kHz

class DelayPlugin final : public juce::AudioPluginInstance
{
public:
    DelayPlugin (int delaySamples, LatencyKnown whenKnown)
        : AudioPluginInstance (BusesProperties()
                                   .withInput ("Input", juce::AudioChannelSet::stereo())
                                   .withOutput ("Output", juce::AudioChannelSet::stereo())),
          delay (delaySamples), known (whenKnown)
    {
    }

    void fillInPluginDescription (juce::PluginDescription& description) const override { description.name = "Delay"; }
    const juce::String getName() const override { return "Delay"; }
    void prepareToPlay (double, int) override
    {
        line.assign ((size_t) getTotalNumOutputChannels() * (size_t) (delay + 1), 0.0f);
        position = 0;
        if (known == LatencyKnown::atPrepare)
            setLatencySamples (delay);
    }
    void releaseResources() override {}
    using AudioPluginInstance::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        samplesSeen += buffer.getNumSamples();
        if (known == LatencyKnown::afterFirstBlock || (known == LatencyKnown::afterThirdBlock && ++blocksSeen >= 3)
            || (known == LatencyKnown::afterTwoSeconds && samplesSeen > 16000))
            setLatencySamples (delay);
        nonRealtimeSeen = isNonRealtime();
        const auto length = (size_t) delay + 1;
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
            {
                auto* cell = line.data() + (size_t) c * length;
                cell[position] = buffer.getSample (c, n);
                buffer.setSample (c, n, cell[(position + 1) % length]);
            }
            position = (position + 1) % length;
        }
    }
    double getTailLengthSeconds() const override { return 0.25; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    bool nonRealtimeSeen = false;

private:
    int delay;
    LatencyKnown known;
    std::vector<float> line;
    size_t position = 0;
    int blocksSeen = 0;
    int samplesSeen = 0;
};

struct AlignmentCase
{
    int latency;
    int blockSize;
    LatencyKnown known;
    int inputLength = 3000; // at 8 kHz; the bounce holds back the first second
};

// The hold counts audio alone here, so that these fast renders stream past it as a slow one would.
const velmora_render::LatencySettling settlingByAudioAlone { 1.0, 0.0, 30.0 };

class BounceAlignment : public ::testing::TestWithParam<AlignmentCase>
{
};

TEST_P (BounceAlignment, OutputLinesUpWithTheInputAndCarriesTheTail)
{
    const auto [latency, blockSize, known, inputLength] = GetParam();
    constexpr double rate = 8000.0;

    velmora_render::LoadedPlugin plugin;
    plugin.kind = velmora_render::PluginFormatKind::lv2; // asks the instance, not a VST3 component
    auto* delayPlugin = new DelayPlugin (latency, known);
    plugin.instance.reset (delayPlugin);

    juce::AudioBuffer<float> input (2, inputLength);
    for (int n = 0; n < inputLength; ++n)
    {
        input.setSample (0, n, std::sin (0.01f * (float) n) * 0.5f);
        input.setSample (1, n, n % 97 == 0 ? 0.9f : 0.0f);
    }

    const auto result = velmora_render::renderOffline (plugin, input, rate, blockSize, { 2, 2 }, settlingByAudioAlone);

    EXPECT_TRUE (delayPlugin->nonRealtimeSeen);
    EXPECT_EQ (result.latencySamples, latency);
    ASSERT_EQ (result.output.getNumSamples(), inputLength + (int) (0.25 * rate));
    for (int c = 0; c < 2; ++c)
    {
        for (int n = 0; n < inputLength; ++n)
            ASSERT_EQ (result.output.getSample (c, n), input.getSample (c, n)) << "channel " << c << " sample " << n;
        for (int n = inputLength; n < result.output.getNumSamples(); ++n)
            ASSERT_EQ (result.output.getSample (c, n), 0.0f) << "tail sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (LatenciesAndBlocks, BounceAlignment,
                          ::testing::Values (AlignmentCase { 0, 512, LatencyKnown::atPrepare },
                                             AlignmentCase { 37, 64, LatencyKnown::atPrepare },
                                             AlignmentCase { 513, 512, LatencyKnown::atPrepare },
                                             AlignmentCase { 1200, 64, LatencyKnown::afterFirstBlock },
                                             AlignmentCase { 37, 1, LatencyKnown::afterFirstBlock },
                                             AlignmentCase { 2500, 4096, LatencyKnown::afterFirstBlock },
                                             AlignmentCase { 300, 64, LatencyKnown::afterThirdBlock },
                                             AlignmentCase { 300, 64, LatencyKnown::afterThirdBlock, 30000 },
                                             AlignmentCase { 513, 100, LatencyKnown::atPrepare, 20011 },
                                             AlignmentCase { 2500, 4096, LatencyKnown::afterFirstBlock, 40000 },
                                             AlignmentCase { 37, 1, LatencyKnown::afterFirstBlock, 12000 }));

// Once the output streams, what has been handed on cannot be cut again: a latency reported that
// late applies from where it is reported, and the result says so.
TEST (BounceAlignment, ALatencyReportedAfterTheOutputBeganAppliesFromThere)
{
    constexpr double rate = 8000.0;
    constexpr int delay = 40, length = 40000;
    velmora_render::LoadedPlugin plugin;
    plugin.kind = velmora_render::PluginFormatKind::lv2;
    plugin.instance.reset (new DelayPlugin (delay, LatencyKnown::afterTwoSeconds));

    juce::AudioBuffer<float> input (2, length);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
            input.setSample (c, n, std::sin (0.013f * (float) n + (float) c));
    const auto result = velmora_render::renderOffline (plugin, input, rate, 512, { 2, 2 }, settlingByAudioAlone);

    EXPECT_EQ (result.latencySamples, delay);
    EXPECT_TRUE (result.warning.contains ("changed its latency from 0 to 40 samples")) << result.warning;
    ASSERT_EQ (result.output.getNumSamples(), length + (int) (0.25 * rate));
    for (int n = delay; n < 15000; ++n)
        ASSERT_EQ (result.output.getSample (1, n), input.getSample (1, n - delay)) << "before the report, sample " << n;
    for (int n = 20000; n < length; ++n)
        ASSERT_EQ (result.output.getSample (1, n), input.getSample (1, n)) << "after the report, sample " << n;
}
} // namespace
