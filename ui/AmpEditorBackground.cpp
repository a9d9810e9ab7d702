#include "ui/AmpEditorBackground.h"

namespace amp_ui
{
namespace
{
    const juce::Colour captionGrey { 0xff9aa5b1 };

    // The meter spans 0 to 4.5 dB of sag; a positive reading (no sag) shows nothing.
    constexpr float fullScaleSagDb = 4.5f;

    void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
    {
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }

    void paintHeader (juce::Graphics& g, int width, const AmpTheme& theme, const juce::String& title,
                      const juce::String& subtitle)
    {
        g.setColour (juce::Colour (0xff0f1115));
        g.fillRect (0, 0, width, 64);

        g.setGradientFill (juce::ColourGradient (theme.accent.brighter (0.5f), 26.0f, 32.0f,
                                                 theme.accent.withAlpha (0.0f), 48.0f, 32.0f, true));
        g.fillEllipse (6.0f, 12.0f, 40.0f, 40.0f);
        g.setColour (theme.accent);
        g.fillEllipse (19.0f, 25.0f, 14.0f, 14.0f);

        g.setColour (juce::Colour (0xffffffff));
        g.setFont (juce::Font (22.0f, juce::Font::bold));
        drawLine (g, title, { 52.0f, 10.0f, 420.0f, 26.0f });

        g.setColour (captionGrey);
        g.setFont (juce::Font (12.0f, juce::Font::plain));
        // Squeezed sideways as far as it must to fit its box, never cut short.
        g.drawFittedText (subtitle, juce::Rectangle<float> { 52.0f, 36.0f, 460.0f, 18.0f }.toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.5f);
    }

    void paintSagMeter (juce::Graphics& g, const AmpTheme& theme, float sagDb)
    {
        const auto fill = juce::jlimit (0.0f, 1.0f, -sagDb / fullScaleSagDb);

        g.setColour (captionGrey);
        g.setFont (juce::Font (10.0f, juce::Font::bold));
        drawLine (g, "B+ SAG", { 500.0f, 8.0f, 130.0f, 13.0f });

        g.setColour (juce::Colour (0xff20242c));
        g.fillRoundedRectangle (500.0f, 22.0f, 130.0f, 22.0f, 4.0f);
        g.setColour (theme.accent);
        g.fillRoundedRectangle (500.0f, 22.0f, juce::jmax (0.0f, 130.0f * fill), 22.0f, 4.0f);
    }

    void paintPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour fill,
                     juce::Colour outline, float outlineThickness)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (area, cornerSize);
        g.setColour (outline);
        g.drawRoundedRectangle (area, cornerSize, outlineThickness);
    }
} // namespace

void paintEditorBackground (juce::Graphics& g, int width, const AmpTheme& theme, const juce::String& title,
                            const juce::String& subtitle, float sagDb)
{
    g.fillAll (theme.background);
    paintHeader (g, width, theme, title, subtitle);
    paintSagMeter (g, theme, sagDb);

    const auto panelWidth = (float) (width - 32);
    paintPanel (g, { 16.0f, 76.0f, panelWidth, 198.0f }, 10.0f, theme.panelFill, theme.panelOutline, 2.0f);
    paintPanel (g, { 16.0f, 286.0f, panelWidth, 118.0f }, 8.0f, juce::Colour (0xff181b21), juce::Colour (0xff303642), 1.0f);
    paintPanel (g, { 16.0f, 416.0f, panelWidth, 130.0f }, 8.0f, theme.cabPanelFill, juce::Colour (0xff353c48), 1.0f);

    g.setColour (juce::Colour (0xffcfd8e3));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    drawLine (g, "CABINET & DUAL-IR CONVOLUTION LOADER (ZERO-LATENCY / LOCK-FREE)", { 30.0f, 424.0f, 520.0f, 18.0f });
}
} // namespace amp_ui
