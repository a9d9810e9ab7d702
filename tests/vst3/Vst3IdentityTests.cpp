// Identity, buses, programs, tail and MIDI of the built bundle, as a VST3 host sees them.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadVelmora()
{
    juce::String error;
    auto instance = velmora_host::loadPlugin (velmora_host::defaultVst3Bundle(), 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (Vst3Identity, HostListsOnePluginWithItsIdentity)
{
    juce::PluginDescription description;
    juce::String error;
    ASSERT_TRUE (velmora_host::describeBundle (velmora_host::defaultVst3Bundle(), description, error)) << error;

    EXPECT_EQ (description.name, "Velmora Clean");
    EXPECT_EQ (description.manufacturerName, "Morvane");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx|Distortion");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

}

TEST (Vst3Identity, ProgramsTailAndMidi)
{
    auto plugin = loadVelmora();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Velmora Clean");
    // JUCE's wrapper publishes a program list only for more than one program, so a host
    // sees none; the single "Default" program is checked on the processor itself.
    EXPECT_LE (plugin->getNumPrograms(), 1);
    if (plugin->getNumPrograms() == 1)
    {
        EXPECT_EQ (plugin->getProgramName (0), "Default");
    }

    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 2.5);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
}

TEST (Vst3Identity, AcceptsMonoAndStereoCombinationsOnly)
{
    auto plugin = loadVelmora();
    ASSERT_NE (plugin, nullptr);

    using Set = juce::AudioChannelSet;
    const struct
    {
        Set in, out;
        bool accepted;
    } cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), true },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
        // A VST3 host speaks of speaker arrangements: three channels are L, R, C.
        { Set::createLCR(), Set::stereo(), false },
        { Set::mono(), Set::createLCR(), false },
    };

    // A host that deactivates a bus is always answered yes by JUCE's wrapper, which then
    // feeds the processor silence; the processor's own refusal is tested on it directly.
    for (const auto& c : cases)
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}
