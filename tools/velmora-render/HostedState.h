#pragma once

#include "LoadedPlugin.h"

namespace velmora_render
{
/** The plug-in's own saved-state bytes, exactly as its getStateInformation writes them,
    taken out of the wrapping that the hosting format puts around them. Throws RenderError
    when the host's state does not hold them. */
juce::MemoryBlock readPluginState (LoadedPlugin& plugin);

/** Hands the plug-in's own state bytes to it through its host format, as a DAW restores
    a project. */
void restorePluginState (LoadedPlugin& plugin, const juce::MemoryBlock& pluginState);
} // namespace velmora_render
