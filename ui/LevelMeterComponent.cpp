#include "ui/LevelMeterComponent.h"

namespace amp_ui
{
namespace
{
    constexpr float lampHeight = 6.0f;
    constexpr float barTop = 10.0f;
    constexpr float barWidth = 11.0f;
    constexpr float barGap = 4.0f;
    constexpr float topDb = 0.0f;

    const juce::Colour safeColour { 0xff4fb35a };
    const juce::Colour hotColour { 0xffe0a030 };
    const juce::Colour clipColour { 0xffe5483b };

    float proportionOf (float decibels)
    {
        return juce::jlimit (0.0f, 1.0f, (decibels - MeterBallistics::floorDb) / (topDb - MeterBallistics::floorDb));
    }

    juce::ColourGradient levelGradient (juce::Rectangle<float> bar)
    {
        juce::ColourGradient gradient (safeColour, 0.0f, bar.getBottom(), clipColour, 0.0f, bar.getY(), false);
        gradient.addColour (proportionOf (-12.0f), safeColour);
        gradient.addColour (proportionOf (-6.0f), hotColour);
        gradient.addColour (proportionOf (-1.0f), clipColour);
        return gradient;
    }

    juce::Rectangle<float> below (juce::Rectangle<float> bar, float decibels)
    {
        return bar.withTop (bar.getBottom() - bar.getHeight() * proportionOf (decibels));
    }
} // namespace

LevelMeterComponent::LevelMeterComponent (amp_dsp::LevelMeter& meterToShow) : meter (meterToShow) {}

void LevelMeterComponent::refresh (double elapsedSeconds)
{
    for (size_t ch = 0; ch < channels.size(); ++ch)
    {
        channels[ch].update (meter.takePeak (ch), meter.getRms (ch), elapsedSeconds);
        clipLit[ch] = meter.hasClipped (ch);
    }
    repaint();
}

void LevelMeterComponent::mouseDown (const juce::MouseEvent&)
{
    meter.clearClip();
    clipLit = {};
    repaint();
}

void LevelMeterComponent::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const auto columnsWidth = (float) channels.size() * barWidth + barGap * (float) (channels.size() - 1);
    auto x = area.getCentreX() - columnsWidth / 2.0f;

    for (size_t ch = 0; ch < channels.size(); ++ch, x += barWidth + barGap)
    {
        const juce::Rectangle<float> lamp { x, 0.0f, barWidth, lampHeight };
        g.setColour (clipLit[ch] ? clipColour : juce::Colour (0xff3a2624));
        g.fillRoundedRectangle (lamp, 1.5f);

        const juce::Rectangle<float> bar { x, barTop, barWidth, area.getHeight() - barTop };
        g.setColour (juce::Colour (0xff0b0c0f));
        g.fillRoundedRectangle (bar, 2.0f);

        const auto& levels = channels[ch];
        g.setGradientFill (levelGradient (bar));
        g.setOpacity (0.35f);
        g.fillRect (below (bar, levels.getPeakDb()));
        g.setOpacity (1.0f);
        g.fillRect (below (bar, levels.getRmsDb()));

        if (levels.getHoldDb() > MeterBallistics::floorDb)
        {
            g.setColour (juce::Colour (0xffe8e2d6));
            g.fillRect (below (bar, levels.getHoldDb()).withHeight (1.5f));
        }

        // -12 and -6 dBFS marks, where the colour turns.
        g.setColour (juce::Colour (0x40ffffff));
        for (auto mark : { -12.0f, -6.0f })
            g.fillRect (below (bar, mark).withHeight (1.0f));
    }
}
} // namespace amp_ui
