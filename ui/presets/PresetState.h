#pragma once

#include "ui/SavedStateNames.h"
#include "ui/presets/FactoryPreset.h"

#include <juce_core/juce_core.h>

namespace amp_ui::presets
{
/** A name in curly quotes, as messages show it. */
juce::String quotedName (const juce::String& name);

/** A preset's state, or why there is none. */
struct CheckedState
{
    juce::MemoryBlock bytes; // the framework's binary wrapping, as setStateInformation takes it
    juce::String problem;    // empty when `bytes` hold a state

    bool isValid() const noexcept { return problem.isEmpty(); }
};

/** The state a factory preset stands for: every setting as a parameter child, no user IR
    paths, the preset's name in the root attribute. */
CheckedState stateForFactoryPreset (const FactoryPreset& preset, const juce::Identifier& stateType);

/** `xmlText` (a preset file's content: the saved state's XML text) wrapped as state bytes,
    after the checks setStateInformation makes (the same input checks, the root tag), with the
    root's preset name set to `presetName`, without the window attributes and the project's
    own children. A refused text gives a problem a user can act on. */
CheckedState stateFromPresetText (const juce::MemoryBlock& xmlText, const juce::Identifier& stateType,
                                  const juce::String& presetName);

/** A whole setting's text (as `presetTextFromProcessorState` gives it) wrapped as state bytes,
    after the same checks as a preset file's text, keeping the preset name it holds. */
CheckedState stateFromSettingText (const juce::MemoryBlock& xmlText, const juce::Identifier& stateType);

/** Why a preset file that begins with these bytes cannot be loaded, judged from its start
    alone (so that a folder of many presets is listed without reading them whole): empty, not
    XML, or XML of another kind. Empty when the start looks like a preset or cannot tell; the
    load's full check then decides. The reasons are those the load gives. */
juce::String problemAtPresetTextStart (const void* start, size_t numBytes, const juce::Identifier& stateType);

/** The XML text inside wrapped state bytes, as a preset file holds it; empty when the bytes
    are no wrapping. */
juce::MemoryBlock presetTextFromState (const juce::MemoryBlock& stateBytes);

/** The processor's saved state as a preset keeps it: the window attributes and the project's
    own children (the A/B pair) removed. */
juce::MemoryBlock presetTextFromProcessorState (const juce::MemoryBlock& stateBytes);
} // namespace amp_ui::presets
