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

    /** Tooltips are drawn by a window of the editor's own that its content scale does not
        reach; they take the scale from here so that their text grows with the rest. */
    void setTooltipScale (float newScale) noexcept { tooltipScale = newScale; }

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour) const;

    AmpTheme theme;
    float tooltipScale = 1.0f;
};
} // namespace amp_ui
