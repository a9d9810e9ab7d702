#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velmora_host
{
/** The bundle a program loads unless told otherwise: $VELMORA_VST3_BUNDLE when set; for an
    installed program the bundle installed with it (<prefix>/lib/vst3 beside <prefix>/bin,
    ~/.vst3 beside ~/.local/bin); else the bundle this build produced. */
juce::File defaultVst3Bundle();

/** Describes the one plug-in in a VST3 bundle; false when nothing loads from it. */
bool describeBundle (const juce::File& bundle, juce::PluginDescription& description, juce::String& error);

/** Creates an instance of the plug-in in a bundle, as a host does before it prepares
    it. Returns null with a reason in `error` when the bundle cannot be loaded. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate, int blockSize,
                                                       juce::String& error);
} // namespace velmora_host
