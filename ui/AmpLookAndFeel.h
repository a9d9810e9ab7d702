#pragma once

#include "ui/AmpTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace amp_ui
{
/** The editor's control colours, its rotary knob, its linear slider with a caption at each
    end, its tooltips and, through the colours, its menus and dialogs; the rest is drawn by the
    framework's own look and feel with these colours. */
class AmpLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit AmpLookAndFeel (const AmpTheme& themeToUse);

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** A linear slider given captions for its ends ("A" and "B") draws them beside its track. */
    static void setEndCaptions (juce::Slider& slider, const juce::String& start, const juce::String& end);

    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** Tooltips are drawn by a window of the editor's own that its content scale does not
        reach; they take the scale from here so that their text grows with the rest. */
    void setTooltipScale (float newScale) noexcept { tooltipScale = newScale; }

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** A tooltip's text as it is drawn: in as few lines as 400 px (at the scale) allow, each
        about as long as the others. */
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour) const;

private:
    AmpTheme theme;
    float tooltipScale = 1.0f;
};
} // namespace amp_ui
