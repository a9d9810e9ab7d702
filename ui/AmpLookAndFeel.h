#pragma once

#include "ui/AmpTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace amp_ui
{
/** The editor's control colours and its rotary knob; everything else is drawn by the
    framework's own look and feel with these colours. */
class AmpLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit AmpLookAndFeel (const AmpTheme& themeToUse);

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    AmpTheme theme;
};
} // namespace amp_ui
