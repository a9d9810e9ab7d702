/*
 * Converts between the bytes the plug-in itself saves and the XML that JUCE's VST3 host wraps
 * round them. Reading unpacks the host's binary XML, decodes the component's text and cuts off
 * what the plug-in's wrapper appended; restoring builds the same XML without that trailer. Tests
 * can thus edit and compare the plug-in's own bytes while each call still passes through the
 * hosted instance.
 */
#include "HostedState.h"

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace state_test
{
namespace
{
    const char* const componentStateTag = "IComponent";
    const char* const wrapperTrailerMagic = "JUCEPrivateData";

    // The wrapper appends: 8 zero bytes, its private data, their size (int64), its magic.
    juce::MemoryBlock withoutWrapperTrailer (const juce::MemoryBlock& componentState)
    {
        const auto magicSize = std::strlen (wrapperTrailerMagic);
        const auto size = componentState.getSize();
        const auto* bytes = static_cast<const char*> (componentState.getData());

        // The length test comes first because the sizes are unsigned: a block shorter than the
        // 15-byte magic would wrap round in the subtraction. Data without a trailer is returned
        // unchanged.
        if (size < magicSize + 16 || std::memcmp (bytes + size - magicSize, wrapperTrailerMagic, magicSize) != 0)
            return componentState;

        juce::int64 privateSize = 0;
        std::memcpy (&privateSize, bytes + size - magicSize - 8, 8);
        privateSize = (juce::int64) juce::ByteOrder::swapIfBigEndian ((juce::uint64) privateSize);
        // The 16 are the zero bytes and the size field: 1000 bytes with 40 private ones leave 1000
        // - 15 - 16 - 40 = 929.
        const auto ownSize = size - magicSize - 16 - (size_t) privateSize;
        return { bytes, ownSize };
    }
} // namespace

juce::MemoryBlock pluginStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostData;
    instance.getStateInformation (hostData);

    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostData.getData(), (int) hostData.getSize());
    if (hostXml == nullptr)
        return {};

    juce::MemoryBlock componentState;
    if (auto* component = hostXml->getChildByName (componentStateTag))
        componentState.fromBase64Encoding (component->getAllSubText());
    return withoutWrapperTrailer (componentState);
}

void restorePluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginState)
{
    juce::XmlElement hostXml ("VST3PluginState");
    // MemoryBlock's own base64 form, which puts the size in front; standard base64 would not
    // decode.
    hostXml.createNewChildElement (componentStateTag)->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock hostData;
    juce::AudioProcessor::copyXmlToBinary (hostXml, hostData);
    instance.setStateInformation (hostData.getData(), (int) hostData.getSize());
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin()
{
    juce::String error;
    auto instance = velmora_host::loadPlugin (velmora_host::defaultVst3Bundle(), 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error.toStdString();
    return instance;
}
} // namespace state_test
