/*
 * Paints the editor's knobs, captioned linear sliders and tooltips, and gives the stock JUCE
 * widgets their colours from the theme. The colours are registered once, at construction, and
 * JUCE's own drawing code looks them up later by ID. End captions travel as properties on the
 * slider itself: a setter stores them, the layout step makes room for them and the drawing step
 * fills that room. Tooltips are measured and painted through one shared text layout, so the
 * window's size and the line breaks drawn in it agree.
 */
#include "ui/AmpLookAndFeel.h"

#include "ui/EditorScale.h"
#include "ui/UtilityColours.h"

namespace amp_ui
{
namespace
{
    using utility_colours::captionGrey, utility_colours::controlFill, utility_colours::controlOutline;

    // Keys into the slider's property set. The setter writes both together, which is why testing
    // for the first one alone is enough.
    const juce::Identifier startCaptionProperty { "endCaptionStart" };
    const juce::Identifier endCaptionProperty { "endCaptionEnd" };
    // Width kept free at each end of the track. Layout and drawing must use the same value, or the
    // captions would overlap the track or leave their margin.
    constexpr int endCaptionWidth = 18;

    // Tests that the key is present, not that its text is non-empty, so an empty start caption
    // still reserves its margin. Rotary sliders are ruled out even if they carry the property.
    bool hasEndCaptions (const juce::Slider& slider)
    {
        return ! slider.isRotary() && slider.getProperties().contains (startCaptionProperty);
    }

    const juce::Colour menuFill { 0xff1b1e24 };
    const juce::Colour warmText { 0xffe6dcc8 };
} // namespace

AmpLookAndFeel::AmpLookAndFeel (const AmpTheme& themeToUse) : theme (themeToUse)
{
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffffffff));
    // Alpha 00 is fully transparent, so the value text has no frame.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::backgroundColourId, controlFill);
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::outlineColourId, controlOutline);
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2b303a));
    setColour (juce::TextButton::buttonOnColourId, theme.accent.darker (0.15f));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));

    // The linear blend slider in the knobs' colours.
    setColour (juce::Slider::backgroundColourId, controlFill.brighter (0.15f));
    setColour (juce::Slider::trackColourId, theme.accent.darker (0.15f));
    setColour (juce::Slider::thumbColourId, theme.accent);

    // Menus, dialogs and tooltips: the header's dark fills, warm text, the accent to pick.
    setColour (juce::PopupMenu::backgroundColourId, menuFill);
    setColour (juce::PopupMenu::textColourId, warmText);
    setColour (juce::PopupMenu::headerTextColourId, captionGrey);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, theme.accent.darker (0.15f));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::AlertWindow::backgroundColourId, menuFill);
    setColour (juce::AlertWindow::textColourId, warmText);
    setColour (juce::AlertWindow::outlineColourId, theme.panelOutline);
    setColour (juce::TextEditor::backgroundColourId, controlFill);
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, controlOutline);
    setColour (juce::TextEditor::focusedOutlineColourId, theme.accent);
    setColour (juce::TextEditor::highlightColourId, theme.accent.withAlpha (0.4f));
    setColour (juce::CaretComponent::caretColourId, theme.accent);
    setColour (juce::TooltipWindow::backgroundColourId, controlFill);
    setColour (juce::TooltipWindow::textColourId, theme.knobText);
    setColour (juce::TooltipWindow::outlineColourId, theme.panelOutline);
}

// Storing the properties neither repaints the slider nor lays it out again. The margins appear the
// next time the slider asks for its layout, so captions belong before the call that sets its
// bounds.
void AmpLookAndFeel::setEndCaptions (juce::Slider& slider, const juce::String& start, const juce::String& end)
{
    slider.getProperties().set (startCaptionProperty, start);
    slider.getProperties().set (endCaptionProperty, end);
}

juce::Slider::SliderLayout AmpLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // The base class places the text box and track first; only the track is then narrowed, by the
    // caption width on each side. A track 200 wide at x = 0 becomes 164 wide at x = 18.
    auto layout = juce::LookAndFeel_V4::getSliderLayout (slider);
    if (hasEndCaptions (slider))
        layout.sliderBounds = layout.sliderBounds.reduced (endCaptionWidth, 0);
    return layout;
}

void AmpLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    if (! hasEndCaptions (slider))
        return;

    // These bounds are already narrowed by the layout step, so the captions go outside them: with
    // x = 18 and width 164, the start caption takes 0 to 18 and the end caption 182 to 200.
    const juce::Rectangle<int> track { x, y, width, height };
    g.setColour (theme.knobText);
    g.setFont (juce::Font (editor_scale::smallestFontHeight, juce::Font::bold));
    g.drawText (slider.getProperties()[startCaptionProperty].toString(),
                track.withX (x - endCaptionWidth).withWidth (endCaptionWidth), juce::Justification::centredLeft, false);
    g.drawText (slider.getProperties()[endCaptionProperty].toString(),
                track.withX (x + width).withWidth (endCaptionWidth), juce::Justification::centredRight, false);
}

void AmpLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle,
                                       float rotaryEndAngle, juce::Slider& slider)
{
    // A 4 px inset on each side, floored at zero for tiny bounds. An area of 60 x 50 gives 52 x 42
    // inside, hence a radius of 21 centred at (x + 30, y + 25).
    const auto innerWidth = juce::jmax (0.0f, (float) width - 8.0f);
    const auto innerHeight = juce::jmax (0.0f, (float) height - 8.0f);
    const auto cx = (float) x + 4.0f + innerWidth / 2.0f;
    const auto cy = (float) y + 4.0f + innerHeight / 2.0f;
    const auto radius = juce::jmin (innerWidth, innerHeight) / 2.0f;
    // The arcs are stroked up to 2.6 px wide, 1.3 px either side of their path, so pulling the
    // path in by 1.5 px keeps their outer edge within the radius.
    const auto arcRadius = radius - 1.5f;
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    // The cast selects the overload taking alpha from 0 to 255; the float one expects 0 to 1. 0x47
    // is 71 of 255, about 28 %.
    g.setColour (theme.knobTrack.withAlpha ((juce::uint8) 0x47));
    g.strokePath (track, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path valueArc;
    valueArc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
    // Being disabled shows only here, as a grey arc; the body and pointer are drawn the same
    // either way.
    g.setColour (slider.isEnabled() ? theme.accent : juce::Colour (0xff808080));
    g.strokePath (valueArc, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto knobRadius = 0.76f * radius;
    const auto knobSize = 2.0f * knobRadius;
    // The shadow goes down before the body, shifted right and down, so that only a crescent of it
    // stays visible.
    g.setColour (juce::Colour (0x73000000));
    g.fillEllipse (cx - knobRadius + 1.5f, cy - knobRadius + 2.5f, knobSize, knobSize);

    // Lit from the upper left: the light spot sits off-centre and the far edge falls dark.
    g.setGradientFill (juce::ColourGradient (theme.knobBody.brighter (0.22f), cx - 0.5f * knobRadius, cy - 0.5f * knobRadius,
                                             theme.knobBody.darker (0.35f), cx + 0.6f * knobRadius, cy + 0.6f * knobRadius,
                                             true));
    g.fillEllipse (cx - knobRadius, cy - knobRadius, knobSize, knobSize);

    g.setColour (theme.knobTrack.withAlpha ((juce::uint8) 0xbf));
    g.drawEllipse (cx - knobRadius, cy - knobRadius, knobSize, knobSize, 1.3f);

    // Built around the origin, pointing straight up, from 0.88 to 0.36 of the knob's radius. It
    // must be rotated before it is moved to the centre; the other order would swing it around the
    // component's corner.
    juce::Path pointer;
    pointer.addRoundedRectangle (-1.6f, -0.88f * knobRadius, 3.2f, 0.52f * knobRadius, 1.4f);
    g.setColour (theme.knobPointer);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

juce::TextLayout AmpLookAndFeel::layoutTooltip (const juce::String& text, juce::Colour colour) const
{
    // 13 px at the scale, within 400 px, in as few lines as that takes, each line about as
    // long as the others: the narrowest width that needs no more lines, so that no word is
    // left alone on a last line.
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, juce::Font (13.0f * tooltipScale), colour);

    const auto maxWidth = 400.0f * tooltipScale;
    juce::TextLayout layout;
    // The first pass at full width finds the fewest lines the text can take, which the search
    // below must not exceed.
    layout.createLayout (attributed, maxWidth);
    const auto lines = layout.getNumLines();
    if (lines <= 1)
    {
        // Text that fits on one line gets its own measured width, rounded up with a pixel to spare
        // so that rounding can't wrap it.
        layout.createLayout (attributed, std::ceil (juce::Font (13.0f * tooltipScale).getStringWidthFloat (text)) + 1.0f);
        return layout;
    }

    // Bisection in which the wide bound always fits the line count. At scale 1, three lines start
    // from 133.3 and 400; the first trial is 266.7, which becomes the narrow bound if it needs a
    // fourth line, otherwise the wide one.
    auto narrow = maxWidth / (float) lines, wide = maxWidth;
    while (wide - narrow > 2.0f)
    {
        const auto middle = (narrow + wide) / 2.0f;
        layout.createLayout (attributed, middle);
        (layout.getNumLines() > lines ? narrow : wide) = middle;
    }
    // The last trial may have been too narrow, so the layout is made again at the bound known to
    // fit.
    layout.createLayout (attributed, wide);
    return layout;
}

juce::Rectangle<int> AmpLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                                       juce::Rectangle<int> parentArea)
{
    // The colour has no effect on the size, so any will do for measuring.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    const auto w = (int) (layout.getWidth() + 14.0f * tooltipScale);
    const auto h = (int) (layout.getHeight() + 10.0f * tooltipScale);
    const auto gapX = juce::roundToInt (12.0f * tooltipScale), gapY = juce::roundToInt (6.0f * tooltipScale);

    // The tip opens towards the middle of the parent area, away from the nearer edge. At scale 1,
    // with an area 940 wide and a tip 200 wide, a pointer at x = 700 puts the tip at 488, and one
    // at x = 100 puts it at 124. The final constraint pulls back a tip that would still stick out.
    return juce::Rectangle<int> (position.x > parentArea.getCentreX() ? position.x - (w + gapX) : position.x + 2 * gapX,
                                 position.y > parentArea.getCentreY() ? position.y - (h + gapY) : position.y + gapY, w, h)
        .constrainedWithin (parentArea);
}

void AmpLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> bounds { (float) width, (float) height };
    const auto cornerSize = 5.0f * tooltipScale;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Half a pixel of inset keeps a one-pixel outline, which is stroked centred on its path,
    // inside the window at scale 1.
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, tooltipScale);

    // Laid out afresh with the real text colour. The same text and scale give the line breaks that
    // the bounds were measured from, and the centred justification shares the padding between
    // opposite sides.
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}
} // namespace amp_ui
