#pragma once

#include <juce_core/juce_core.h>

namespace amp_ui::state_names
{
/** The names the saved state is written with, in one place: the processor saves and
    restores with them, and presets read and write the same XML. */
inline const juce::Identifier irAPath { "irAPath" };
inline const juce::Identifier irBPath { "irBPath" };
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier irALevelMatch { "irALevelMatch" };
inline const juce::Identifier irBLevelMatch { "irBLevelMatch" };
inline const juce::Identifier editorWidth { "editorWidth" };
inline const juce::Identifier editorHeight { "editorHeight" };
inline const juce::Identifier tunerReference { "tunerReferenceA4" };
inline const juce::Identifier abCompare { "AB_COMPARE" };
inline const juce::Identifier abActive { "active" };
inline const juce::Identifier abSetting { "AB_SETTING" };
inline const juce::Identifier abSlot { "slot" };
inline const juce::Identifier parameter { "PARAM" };
inline const juce::Identifier parameterId { "id" };
inline const juce::Identifier parameterValue { "value" };

/** Root attributes a preset neither keeps nor restores: the editor's size and the tuner's
    reference belong to the project and the window, not to a sound. */
inline const juce::Identifier* const windowAttributes[] = { &editorWidth, &editorHeight, &tunerReference };

/** Children of the root that belong to the project, not to a sound: a preset neither keeps nor
    restores them. */
inline const juce::Identifier* const projectChildren[] = { &abCompare };
} // namespace amp_ui::state_names
