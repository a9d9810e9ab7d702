/*
 * Paints the editor's backdrop in unscaled layout units, leaving any scaling to the transform the
 * caller has set on the graphics context. One entry point fills the background and then draws
 * header, sag meter, panels and cabinet heading over it, so the order of the calls is the stacking
 * order. It keeps nothing between calls: the sag reading comes in with each paint, and a moving
 * meter needs the caller to repaint.
 */
#include "ui/AmpEditorBackground.h"
#include "ui/EditorScale.h"
#include "ui/HeaderLayout.h"
#include "ui/UtilityColours.h"

namespace amp_ui
{
namespace
{
    // The meter spans 0 to 4.5 dB of sag; a positive reading (no sag) shows nothing.
    constexpr float fullScaleSagDb = 4.5f;
    // Divides the 4.5 dB scale into 9 steps; the loop draws ticks 1 to 8 and leaves the two ends
    // bare.
    constexpr float sagTickStepDb = 0.5f;

    juce::Font smallFont (int style) { return juce::Font (editor_scale::smallestFontHeight, style); }

    void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
    {
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }

    void paintHeader (juce::Graphics& g, int width, const AmpTheme& theme, const juce::String& title,
                      const juce::String& subtitle)
    {
        g.setColour (juce::Colour (0xff0f1115));
        g.fillRect (0, 0, width, 64);

        // A radial glow round (26, 32) that fades to nothing at radius 22. The disc filled with it
        // has radius 20 and the solid lamp radius 7, both about that same centre.
        g.setGradientFill (juce::ColourGradient (theme.accent.brighter (0.5f), 26.0f, 32.0f,
                                                 theme.accent.withAlpha (0.0f), 48.0f, 32.0f, true));
        g.fillEllipse (6.0f, 12.0f, 40.0f, 40.0f);
        g.setColour (theme.accent);
        g.fillEllipse (19.0f, 25.0f, 14.0f, 14.0f);

        g.setColour (juce::Colour (0xffffffff));
        g.setFont (juce::Font (22.0f, juce::Font::bold));
        drawLine (g, title, { 52.0f, 10.0f, 420.0f, 26.0f });

        g.setColour (utility_colours::captionGrey);
        g.setFont (juce::Font (12.0f, juce::Font::plain));
        // Squeezed sideways a little if it must, then shortened: it never runs under the sag meter.
        g.drawFittedText (subtitle, header_layout::subtitleArea, juce::Justification::centredLeft, 1, 0.85f);
    }

    void paintSagMeter (juce::Graphics& g, const AmpTheme& theme, float sagDb)
    {
        // Sag arrives as a negative number of decibels: -1.5 fills 1.5 / 4.5, a third of the
        // trough, -9 is held at full and +1 at empty.
        const auto fill = juce::jlimit (0.0f, 1.0f, -sagDb / fullScaleSagDb);
        const auto trough = header_layout::sagTrough.toFloat();

        // The track shows at rest: its outline, under the bar, and ticks every half decibel.
        g.setColour (utility_colours::scaleTrough);
        g.fillRoundedRectangle (trough, 4.0f);
        g.setColour (utility_colours::controlOutline);
        g.drawRoundedRectangle (trough.reduced (0.5f), 4.0f, 1.0f);
        g.setColour (theme.accent);
        g.fillRoundedRectangle (trough.withWidth (juce::jmax (0.0f, trough.getWidth() * fill)), 4.0f);

        g.setColour (juce::Colour (0x66ffffff));
        const auto ticks = juce::roundToInt (fullScaleSagDb / sagTickStepDb);
        for (int i = 1; i < ticks; ++i)
        {
            // Tick 2 stands for 1.0 dB and falls at 2/9 of the width, the same place the bar
            // reaches at -1.0 dB.
            const auto x = trough.getX() + trough.getWidth() * (float) i / (float) ticks;
            const auto length = i % 2 == 0 ? 7.0f : 4.0f; // longer at each whole decibel
            g.fillRect (juce::Rectangle<float> (x - 0.5f, trough.getBottom() - length, 1.0f, length));
        }

        const auto caption = header_layout::captionUnder (header_layout::sagTrough.getX(), header_layout::sagTrough.getWidth()).toFloat();
        g.setColour (utility_colours::captionGrey);
        g.setFont (smallFont (juce::Font::bold));
        drawLine (g, "B+ SAG", caption);
        // Without a finite reading the caption keeps its name and shows no number.
        if (std::isfinite (sagDb))
        {
            g.setFont (smallFont (juce::Font::plain));
            // Rounds to tenths: -1.26 shows as -1.3. A reading of -0.04 rounds to negative zero,
            // which adding 0.0f turns into plain zero.
            const auto shownDb = std::round (juce::jmin (0.0f, sagDb) * 10.0f) / 10.0f + 0.0f; // never "-0.0"
            g.drawText (juce::String (shownDb, 1) + " dB", caption, juce::Justification::centredRight, true);
        }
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
    // The panels span y 76 to 274, 286 to 404 and 416 to 546, with 12 between them and 16 at each
    // side. The controls are placed by their own numbers elsewhere, so moving a panel does not
    // move what stands on it.
    paintPanel (g, { 16.0f, 76.0f, panelWidth, 198.0f }, 10.0f, theme.panelFill, theme.panelOutline, 2.0f);
    paintPanel (g, { 16.0f, 286.0f, panelWidth, 118.0f }, 8.0f, juce::Colour (0xff181b21), juce::Colour (0xff303642), 1.0f);
    paintPanel (g, { 16.0f, 416.0f, panelWidth, 130.0f }, 8.0f, theme.cabPanelFill, juce::Colour (0xff353c48), 1.0f);

    g.setColour (juce::Colour (0xffcfd8e3));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    drawLine (g, "CABINET & DUAL-IR CONVOLUTION LOADER (ZERO-LATENCY / LOCK-FREE)", { 30.0f, 424.0f, 520.0f, 18.0f });
}
} // namespace amp_ui
