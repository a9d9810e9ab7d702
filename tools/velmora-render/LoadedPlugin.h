#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velmora_render
{
enum class PluginFormatKind { vst3, lv2 };

/** The plug-in as a host holds it, with the format that created it (kept alive for it). */
struct LoadedPlugin
{
    PluginFormatKind kind = PluginFormatKind::vst3;
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    LoadedPlugin() = default;
    LoadedPlugin (LoadedPlugin&&) = default;
    LoadedPlugin& operator= (LoadedPlugin&&) = default;
    ~LoadedPlugin() { instance.reset(); } // before its format
};

/** Loads a .vst3 or .lv2 bundle through JUCE's hosting of that format, as a DAW does.
    Throws RenderError when the bundle is missing or nothing loads from it. */
LoadedPlugin loadPluginBundle (const juce::File& bundle, double sampleRate, int blockSize);

/** The latency the plug-in reports to its host now, in samples. An LV2 plug-in reports it
    through a port that is only read after a block has run. */
int reportedLatency (LoadedPlugin& plugin);

/** The URI of the LV2 plug-in this project builds. */
juce::String velmoraLv2Uri();
} // namespace velmora_render
