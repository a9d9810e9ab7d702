#pragma once

#include "ui/AmpTheme.h"

namespace amp_ui
{
/** Draws what the editor shows behind its controls: background, header band with lamp,
    title, subtitle and the supply-sag meter, the three panels and the cabinet heading. */
void paintEditorBackground (juce::Graphics& g, int width, const AmpTheme& theme, const juce::String& title,
                            const juce::String& subtitle, float sagDb);
} // namespace amp_ui
