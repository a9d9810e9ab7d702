#pragma once

#include <juce_core/juce_core.h>

namespace velmora_render
{
/** The saved state of the factory or user preset of that name (letter case aside), as the
    plug-in's editor would load it. Throws RenderError naming the problem, or the presets
    there are when none has that name. */
juce::MemoryBlock presetState (const juce::String& name);

/** The factory presets, then the user's with their folder, one per line. */
juce::String presetListText();
} // namespace velmora_render
