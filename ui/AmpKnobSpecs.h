#pragma once

#include <juce_core/juce_core.h>

namespace amp_ui
{
/** One control of a model's amplifier panel. A toggle wins over a choice; with neither set
    the control is a rotary knob. */
struct AmpKnobSpec
{
    juce::String paramId;
    juce::String label; // caption, or the button text of a toggle
    bool isToggle = false;
    bool isChoice = false;
    juce::String description {}; // what it does, for its tooltip
};
} // namespace amp_ui
