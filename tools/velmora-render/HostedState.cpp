#include "HostedState.h"
#include "RenderError.h"

namespace velmora_render
{
namespace
{
// The framework's binary wrapping of a state XML: magic, text length, text, terminator.
constexpr juce::uint32 stateMagic = 0x21324356;
constexpr size_t stateHeaderBytes = 8;

/** Length of the plug-in's own block at the start of `bytes`, or 0 if there is none. */
size_t pluginStateLength (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() < stateHeaderBytes + 1)
        return 0;
    const auto* data = static_cast<const char*> (bytes.getData());
    if (juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return 0;
    const auto total = stateHeaderBytes + (size_t) juce::ByteOrder::littleEndianInt (data + 4) + 1;
    return total <= bytes.getSize() ? total : 0;
}

[[noreturn]] void unexpectedState()
{
    throw RenderError ("the loaded plug-in's saved state is not in the form this renderer knows");
}

// VST3: JUCE's host keeps the component's state as base64 in "VST3PluginState"; JUCE's
// plug-in wrapper appends its own private data after the plug-in's block.
constexpr const char* vst3ComponentTag = "IComponent";

std::unique_ptr<juce::XmlElement> hostedVst3State (juce::AudioPluginInstance& instance, juce::MemoryBlock& component)
{
    juce::MemoryBlock hosted;
    instance.getStateInformation (hosted);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
    auto* child = xml != nullptr ? xml->getChildByName (vst3ComponentTag) : nullptr;
    if (child == nullptr || ! component.fromBase64Encoding (child->getAllSubText()))
        unexpectedState();
    return xml;
}

// LV2: the state is Turtle text in which JUCE's plug-in wrapper stores its block as a
// base64 string under the key <plug-in URI>:StateString.
juce::String lv2StateKey() { return "<" + velmoraLv2Uri() + ":StateString>"; }

struct Lv2Literal
{
    int start = -1, end = -1; // the characters between the quotes
};

Lv2Literal findLv2Literal (const juce::String& turtle)
{
    Lv2Literal literal;
    const auto key = turtle.indexOf (lv2StateKey());
    if (key < 0)
        return literal;
    const auto open = turtle.indexOfChar (key, '"');
    const auto close = open >= 0 ? turtle.indexOfChar (open + 1, '"') : -1;
    if (close > open)
        literal = { open + 1, close };
    return literal;
}

juce::String hostedLv2State (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hosted;
    instance.getStateInformation (hosted);
    return hosted.toString();
}
} // namespace

juce::MemoryBlock readPluginState (LoadedPlugin& plugin)
{
    juce::MemoryBlock wrapped;
    if (plugin.kind == PluginFormatKind::vst3)
        hostedVst3State (*plugin.instance, wrapped);
    else
    {
        const auto turtle = hostedLv2State (*plugin.instance);
        const auto literal = findLv2Literal (turtle);
        if (literal.start < 0 || ! wrapped.fromBase64Encoding (turtle.substring (literal.start, literal.end)))
            unexpectedState();
    }

    const auto length = pluginStateLength (wrapped);
    if (length == 0)
        unexpectedState();
    return { wrapped.getData(), length };
}

void restorePluginState (LoadedPlugin& plugin, const juce::MemoryBlock& pluginState)
{
    auto& instance = *plugin.instance;
    if (plugin.kind == PluginFormatKind::vst3)
    {
        juce::MemoryBlock component;
        auto xml = hostedVst3State (instance, component);
        const auto oldLength = pluginStateLength (component);
        if (oldLength == 0)
            unexpectedState();

        juce::MemoryBlock replaced (pluginState);
        replaced.append (static_cast<const char*> (component.getData()) + oldLength, component.getSize() - oldLength);
        auto* child = xml->getChildByName (vst3ComponentTag);
        child->deleteAllTextElements();
        child->addTextElement (replaced.toBase64Encoding());

        juce::MemoryBlock hosted;
        juce::AudioProcessor::copyXmlToBinary (*xml, hosted);
        instance.setStateInformation (hosted.getData(), (int) hosted.getSize());
        return;
    }

    auto turtle = hostedLv2State (instance);
    const auto literal = findLv2Literal (turtle);
    if (literal.start < 0)
        unexpectedState();
    turtle = turtle.replaceSection (literal.start, literal.end - literal.start, pluginState.toBase64Encoding());
    const auto utf8 = turtle.toStdString();
    instance.setStateInformation (utf8.data(), (int) utf8.size());
}
} // namespace velmora_render
