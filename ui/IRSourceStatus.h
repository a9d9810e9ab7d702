#pragma once

#include "dsp/cabinet/IRSourceNote.h"

namespace amp_ui
{
/** The status line of a slot that a restore could not give the file it saved as it was:
    "IR B: name.wav (embedded copy)", "IR B: name.wav missing, playing 1x12 Open Alnico" or
    "IR B: name.wav (changed since saved)". Empty for a slot that plays what it was given,
    whose line shows its name and rate. */
juce::String restoredSourceStatus (const juce::String& prefix, const amp_dsp::IRSourceNote& note,
                                   const juce::String& displayName);
} // namespace amp_ui
