#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace amp_ui
{
/** "<name> (<range>): <what it does>" for a control attached to `parameter`: a float's range
    with its unit, a choice's list, "on or off" for a switch. */
juce::String parameterTooltip (const juce::RangedAudioParameter& parameter, const juce::String& whatItDoes);

/** What each parameter every model shares does, for its tooltip; empty for another ID. */
juce::String frameworkControlDescription (const juce::String& parameterId);
} // namespace amp_ui
