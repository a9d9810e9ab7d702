#pragma once

// What a host stores for the plug-in in its project, and how it hands it back: JUCE's VST3
// hosting keeps the component's state inside its own XML; inside that, the plug-in's
// bytes are followed by the VST3 wrapper's private data.

#include <juce_audio_processors/juce_audio_processors.h>

namespace state_test
{
/** The plug-in's own saved bytes, as the hosted component hands them over. */
juce::MemoryBlock pluginStateOf (juce::AudioPluginInstance& instance);

/** Hands the plug-in exactly these bytes as its component state, as a host reopening a
    project does. */
void restorePluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginState);

/** A freshly created instance of the built bundle; fails the calling test when none loads. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin();
} // namespace state_test
