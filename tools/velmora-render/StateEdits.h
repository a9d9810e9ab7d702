#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace velmora_render
{
/** What the command line changes in the plug-in's saved state before the render. */
struct StateEdits
{
    std::map<juce::String, float> parameterValues; // ID -> value in the parameter's own units
    juce::File irA, irB;                           // empty: keep the slot's source
};

/** The plug-in's own state bytes with the edits made: each parameter's "value", and the
    user IR paths "irAPath" / "irBPath" (a slot given a file loses the copy of its old IR).
    Throws RenderError when `pluginState` is not a
    Velmora Clean state. */
juce::MemoryBlock applyStateEdits (const juce::MemoryBlock& pluginState, const StateEdits& edits);

/** Throws RenderError unless `bytes` are a Velmora Clean saved state. */
void checkIsPluginState (const juce::MemoryBlock& bytes, const juce::String& whereFrom);
} // namespace velmora_render
