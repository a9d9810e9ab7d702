/*
 * Draws a level meter and keeps the values it shows between repaints. refresh() takes each
 * channel's readings from the shared meter, runs them through that channel's ballistics and asks
 * for a repaint; paint() then draws from the stored values and does not touch the meter. A mouse
 * press resets the clip lamps and the highest peak. Bar heights, scale marks and the gradient's
 * inner stops go through meterDeflection(), so they stay aligned.
 */
#include "ui/LevelMeterComponent.h"
#include "ui/DecibelText.h"
#include "ui/EditorScale.h"
#include "ui/MeterScale.h"
#include "ui/UtilityColours.h"

namespace amp_ui
{
namespace
{
    constexpr float lampHeight = 6.0f;
    constexpr float barTop = 9.0f;
    constexpr float barWidth = 11.0f;
    constexpr float readoutHeight = 15.0f;

    const juce::Colour safeColour { 0xff4fb35a };
    const juce::Colour hotColour { 0xffe0a030 };
    const juce::Colour clipColour { 0xffe5483b };
    // Unlit, a lamp still shows where it is: a dark red with a lighter rim.
    const juce::Colour unlitLampColour { 0xff4a2724 };
    const juce::Colour unlitLampRim { 0xff8a4a40 };
    const juce::Colour troughColour { 0xff0b0c0f };
    const juce::Colour readoutText { 0xffe8e2d6 };

    juce::Font meterFont() { return juce::Font (editor_scale::smallestFontHeight, juce::Font::plain); }

    juce::ColourGradient levelGradient (juce::Rectangle<float> bar)
    {
        // The gradient runs from bottom to top, so a deflection doubles as a stop position: -12 dB
        // gives 0.7, -6 dB 0.85 and -1 dB 0.975. It spans the whole bar, not the lit part, so a
        // colour stays at its level however high the signal is.
        juce::ColourGradient gradient (safeColour, 0.0f, bar.getBottom(), clipColour, 0.0f, bar.getY(), false);
        gradient.addColour (meterDeflection (-12.0f), safeColour);
        gradient.addColour (meterDeflection (-6.0f), hotColour);
        gradient.addColour (meterDeflection (-1.0f), clipColour);
        return gradient;
    }

    float heightOf (juce::Rectangle<float> bar, float decibels) { return bar.getHeight() * meterDeflection (decibels); }

    /** The part of the bar under a level; nothing at the meter's floor, so that silence shows no bar. */
    juce::Rectangle<float> below (juce::Rectangle<float> bar, float decibels)
    {
        // The deflection at the floor of -60 dB is 0.025, not 0, so without this case silence
        // would leave a sliver about 2 pixels high in an 82-pixel bar.
        if (decibels <= MeterBallistics::floorDb)
            return bar.withTop (bar.getBottom());
        return bar.withTop (bar.getBottom() - heightOf (bar, decibels));
    }

    juce::String decibelText (float decibels)
    {
        return decibels <= MeterBallistics::floorDb ? juce::String ("-inf dB") : signedDecibelText (decibels);
    }
} // namespace

LevelMeterComponent::LevelMeterComponent (amp_dsp::LevelMeter& meterToShow) : meter (meterToShow) {}

void LevelMeterComponent::refresh (double elapsedSeconds)
{
    for (size_t ch = 0; ch < channels.size(); ++ch)
    {
        const auto peak = meter.takePeak (ch);
        channels[ch].update (peak, meter.getRms (ch), elapsedSeconds);
        // One figure covers every channel in the loop. It can only rise until a click resets it,
        // and a gain of 0 counts as the floor.
        highestPeakDb = juce::jmax (highestPeakDb, juce::Decibels::gainToDecibels (peak, MeterBallistics::floorDb));
        clipLit[ch] = meter.hasClipped (ch);
    }
    repaint();
}

juce::String LevelMeterComponent::getPeakText() const { return decibelText (highestPeakDb); }

void LevelMeterComponent::mouseDown (const juce::MouseEvent&)
{
    // refresh() copies the clip flags from the meter, so clearing only clipLit would not last
    // beyond the next refresh.
    meter.clearClip();
    clipLit = {};
    highestPeakDb = MeterBallistics::floorDb;
    repaint();
}

juce::Rectangle<float> LevelMeterComponent::getBarArea (size_t channel) const
{
    const auto area = getLocalBounds().toFloat();
    const auto x = channel == 0 ? area.getX() : area.getRight() - barWidth;
    // At a height of 106 the bar gets 106 - 9 - 15 = 82 pixels; a component shorter than 24 gets a
    // height of 0 rather than a negative one.
    return { x, barTop, barWidth, juce::jmax (0.0f, area.getHeight() - barTop - readoutHeight) };
}

void LevelMeterComponent::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    for (size_t ch = 0; ch < channels.size(); ++ch)
    {
        const auto bar = getBarArea (ch);
        const juce::Rectangle<float> lamp { bar.getX(), 0.0f, barWidth, lampHeight };
        g.setColour (clipLit[ch] ? clipColour : unlitLampColour);
        g.fillRoundedRectangle (lamp, 1.5f);
        if (! clipLit[ch])
        {
            g.setColour (unlitLampRim);
            g.drawRoundedRectangle (lamp.reduced (0.5f), 1.5f, 1.0f);
        }

        g.setColour (troughColour);
        g.fillRoundedRectangle (bar, 2.0f);

        const auto& levels = channels[ch];
        g.setGradientFill (levelGradient (bar));
        // Opacity applies to the current fill, so it is set after the gradient. The peak goes
        // first at 35 %, then the RMS bar covers its lower part at full strength.
        g.setOpacity (0.35f);
        g.fillRect (below (bar, levels.getPeakDb()));
        g.setOpacity (1.0f);
        g.fillRect (below (bar, levels.getRmsDb()));

        if (levels.getHoldDb() > MeterBallistics::floorDb)
        {
            g.setColour (juce::Colour (0xffe8e2d6));
            // withHeight() keeps the top edge, which turns the filled area into a thin line at the
            // hold level.
            g.fillRect (below (bar, levels.getHoldDb()).withHeight (1.5f));
        }

        g.setColour (juce::Colour (0x40ffffff));
        for (auto mark : scaleMarksDb)
            g.fillRect (below (bar, mark).withHeight (1.0f));
    }

    // The scale between the bars, each figure centred on its mark.
    const auto left = getBarArea (0), right = getBarArea (1);
    const auto scaleColumn = juce::Rectangle<float>::leftTopRightBottom (left.getRight(), left.getY(), right.getX(), left.getBottom());
    g.setFont (meterFont());
    g.setColour (utility_colours::statusText);
    for (auto mark : scaleMarksDb)
    {
        const auto y = left.getBottom() - heightOf (left, mark);
        const auto text = mark == 0.0f ? juce::String ("0") : juce::String ((int) mark);
        g.drawText (text, scaleColumn.withY (y - 7.0f).withHeight (14.0f).expanded (2.0f, 0.0f), juce::Justification::centred, false);
    }

    const auto readout = area.withTop (area.getBottom() - readoutHeight + 1.0f);
    g.setColour (highestPeakDb > 0.0f ? clipColour : readoutText);
    g.drawFittedText (getPeakText(), readout.toNearestInt(), juce::Justification::centred, 1, 0.85f);
}
} // namespace amp_ui
