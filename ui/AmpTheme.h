#pragma once

#include <juce_graphics/juce_graphics.h>

namespace amp_ui
{
/** The colours a model gives its editor. Colours every model shares (header band, utility
    panel, captions, boxes, buttons) are fixed in the editor and its look and feel. */
struct AmpTheme
{
    juce::Colour background;   // window background
    juce::Colour panelFill;    // amplifier panel
    juce::Colour panelOutline; // amplifier panel outline
    juce::Colour spare1;       // kept for models that want one more colour; nothing reads it
    juce::Colour accent;       // lamp, sag bar, knob value arc, toggles that are on
    juce::Colour knobBody;
    juce::Colour knobTrack;    // knob track arc and rim
    juce::Colour knobPointer;
    juce::Colour knobText;     // captions and value boxes of the model controls
    juce::Colour spare2;       // nothing reads it
    juce::Colour cabPanelFill; // cabinet panel
};
} // namespace amp_ui
