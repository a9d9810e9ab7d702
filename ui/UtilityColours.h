#pragma once

#include <juce_graphics/juce_graphics.h>

/** The fixed colours every model's editor shares (the model's own are in its AmpTheme). */
namespace amp_ui::utility_colours
{
inline const juce::Colour captionGrey { 0xff9aa5b1 };    // section captions and small labels
inline const juce::Colour statusText { 0xff95a3b3 };     // IR status lines, the meters' scale
inline const juce::Colour controlFill { 0xff23272e };    // boxes and the blend slider's track
inline const juce::Colour controlOutline { 0xff4a5260 }; // boxes, text fields, the sag meter's rim
inline const juce::Colour scaleTrough { 0xff20242c };    // under the sag meter's bar and the tuner's needle
} // namespace amp_ui::utility_colours
