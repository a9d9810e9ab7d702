// What the editor draws, read back from pixels of its rendered image.

#include "EditorFixture.h"

#include <cmath>
#include <limits>

namespace editor_test
{
namespace
{
    const juce::Colour accent { 0xffeb7a34 };
    const juce::Colour trough { 0xff20242c };
    const juce::Colour panelFill { 0xff1c1b18 };

    bool isBright (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }

    /** Width of the run of accent pixels starting at the meter's left edge, on its middle row. */
    int sagBarWidth (const juce::Image& image)
    {
        int width = 0;
        while (width < 140 && image.getPixelAt (500 + width, 23) == accent)
            ++width;
        return width;
    }

    /** A point on a knob's arcs, in editor pixels at the given scale, at `angle` radians. */
    juce::Point<int> pointOnKnobArc (juce::Slider& slider, float angle, float scale)
    {
        const auto area = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat()
                              + slider.getPosition().toFloat();
        const auto w = area.getWidth() - 8.0f, h = area.getHeight() - 8.0f;
        const auto centre = juce::Point<float> (area.getX() + 4.0f + w / 2.0f, area.getY() + 4.0f + h / 2.0f);
        const auto arcRadius = juce::jmin (w, h) / 2.0f - 1.5f;
        const auto point = centre.getPointOnCircumference (arcRadius, angle) * scale;
        return { (int) std::floor (point.x), (int) std::floor (point.y) };
    }
} // namespace

class EditorPainting : public EditorFixture
{
};

TEST_F (EditorPainting, SagBarGrowsFromTheLeftWithSagAndClampsAtBothEnds)
{
    const struct
    {
        float sagDb;
        int barWidth;
    } cases[] = {
        { 0.0f, 0 }, { -2.25f, 65 }, { -4.5f, 130 }, { -9.0f, 130 }, { 1.0f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 }, // a broken reading shows nothing, not a stray shape
    };

    for (const auto& c : cases)
    {
        ampEditor().setSagReading ([sag = c.sagDb] { return sag; });
        const auto image = render();
        EXPECT_EQ (sagBarWidth (image), c.barWidth) << c.sagDb << " dB";
        if (c.barWidth < 130)
        {
            // Past the bar the track shows; its first pixel is the track's outline.
            EXPECT_EQ (hex (image.getPixelAt (500 + juce::jmax (2, c.barWidth), 23)), hex (trough)) << c.sagDb << " dB";
        }
    }
}

TEST_F (EditorPainting, AtRestTheSagMeterShowsItsTrackTicksAndReading)
{
    ampEditor().setSagReading ([] { return 0.0f; });
    const auto image = render (2.0f);
    const juce::Colour headerBand { 0xff0f1115 };

    // The track's outline stands out from the header band (the trough alone did not: 1.2 to 1).
    const auto outline = image.getPixelAt (2 * 500, 2 * 23);
    EXPECT_GT (outline.getPerceivedBrightness() - headerBand.getPerceivedBrightness(), 0.2f) << hex (outline);

    // A tick at each 0.5 dB, here the one at -1 dB, two ninths along; between ticks the trough.
    const auto tickX = juce::roundToInt (2.0f * (500.0f + 130.0f * 2.0f / 9.0f));
    const auto tick = image.getPixelAt (tickX, 2 * 32);
    EXPECT_GT (tick.getPerceivedBrightness() - trough.getPerceivedBrightness(), 0.15f) << hex (tick);
    EXPECT_EQ (hex (image.getPixelAt (tickX + 12, 2 * 32)), hex (trough));

    // The reading sits at the right end of the caption line under the trough.
    int readingPixels = 0;
    for (int x = 2 * 590; x < 2 * 630; ++x)
        for (int y = 2 * 38; y < 2 * 52; ++y)
            readingPixels += image.getPixelAt (x, y).getPerceivedBrightness() > 0.4f ? 1 : 0;
    EXPECT_GT (readingPixels, 40);
}

TEST_F (EditorPainting, SagMeterReadsTheProcessorByDefault)
{
    // Before any audio the processor's reading is 0 dB: an empty bar.
    EXPECT_EQ (sagBarWidth (render()), 0);
    ampEditor().setSagReading ([] { return -9.0f; });
    EXPECT_EQ (sagBarWidth (render()), 130);
    ampEditor().setSagReading (nullptr);
    EXPECT_EQ (sagBarWidth (render()), 0);
}

TEST_F (EditorPainting, BackgroundHeaderLampAndPanelsHaveTheThemeColours)
{
    // At twice the size a 1-pixel outline covers two whole pixels.
    const auto image = render (2.0f);
    const auto at = [&image] (int x, int y) { return hex (image.getPixelAt (x, y)); };

    const struct
    {
        const char* what;
        juce::Point<int> pixel;
        juce::uint32 colour;
    } cases[] = {
        { "window background", { 10, 140 }, 0xff121110 },
        { "header band", { 1200, 116 }, 0xff0f1115 },
        { "lamp core centre", { 52, 64 }, 0xffeb7a34 },
        { "amplifier panel", { 40, 400 }, 0xff1c1b18 },
        { "amplifier outline", { 31, 400 }, 0xffc9b896 },
        { "amplifier outline, inner half", { 33, 400 }, 0xffc9b896 },
        { "utility panel", { 40, 700 }, 0xff181b21 },
        { "utility outline", { 31, 700 }, 0xff303642 },
        { "cabinet panel", { 40, 960 }, 0xff100f0e },
        { "cabinet outline", { 32, 960 }, 0xff353c48 },
        { "meter trough", { 1250, 40 }, 0xff20242c },
    };
    for (const auto& c : cases)
        EXPECT_EQ (at (c.pixel.x, c.pixel.y), hex (juce::Colour (c.colour))) << c.what;

    // Around the core an orange glow fades into the header band; outside its circle the band shows.
    const auto glow = image.getPixelAt (2 * 26, 2 * (32 - 9));
    EXPECT_GT (glow.getRed(), 100) << hex (glow);
    EXPECT_GT (glow.getRed(), glow.getGreen()) << hex (glow);
    EXPECT_GT (glow.getGreen(), glow.getBlue()) << hex (glow);
    EXPECT_EQ (at (2 * 26, 2 * 11), "ff0f1115");
}

TEST_F (EditorPainting, KnobValueArcFollowsTheValueAndTurnsGreyWhenDisabled)
{
    auto& slider = control<juce::Slider> ("clean_volume");
    const auto start = slider.getRotaryParameters().startAngleRadians;
    const auto end = slider.getRotaryParameters().endAngleRadians;
    const auto angleAt = [=] (float proportion) { return start + proportion * (end - start); };

    const struct
    {
        float value;
        float arcProportion;
        bool enabled;
        juce::uint32 colour;
    } cases[] = {
        { 4.2f, 0.05f, true, 0xffeb7a34 },
        { 4.2f, 0.05f, false, 0xff808080 },
        { 10.0f, 0.97f, true, 0xffeb7a34 },
        { 10.0f, 0.97f, false, 0xff808080 },
    };
    for (const auto& c : cases)
    {
        slider.setValue (c.value, juce::sendNotificationSync);
        slider.setEnabled (c.enabled);
        const auto p = pointOnKnobArc (slider, angleAt (c.arcProportion), 2.0f);
        EXPECT_EQ (hex (render (2.0f).getPixelAt (p.x, p.y)), hex (juce::Colour (c.colour)))
            << "value " << c.value << (c.enabled ? " enabled" : " disabled");
    }

    // Beyond the value only the faint track shows.
    slider.setEnabled (true);
    slider.setValue (4.2f, juce::sendNotificationSync);
    const auto beyond = pointOnKnobArc (slider, angleAt (0.9f), 2.0f);
    const auto track = render (2.0f).getPixelAt (beyond.x, beyond.y);
    EXPECT_NE (hex (track), hex (accent));
    EXPECT_NE (hex (track), hex (panelFill));
}

TEST_F (EditorPainting, ToggledButtonsShowTheDarkenedAccent)
{
    auto& bypass = control<juce::TextButton> ("cab_bypass");
    EXPECT_EQ (hex (bypass.findColour (juce::TextButton::buttonOnColourId)), "ffcc6a2d");
    EXPECT_EQ (hex (bypass.findColour (juce::TextButton::buttonColourId)), "ff2b303a");

    // The framework's button drawing shades the colour it is given; compare with what it draws
    // for that colour on a plain button of the same size.
    const auto frameworkPixel = [] (juce::uint32 colour, bool on)
    {
        juce::LookAndFeel_V4 framework;
        juce::TextButton reference;
        reference.setLookAndFeel (&framework);
        reference.setColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId, juce::Colour (colour));
        reference.setToggleState (on, juce::dontSendNotification);
        reference.setSize (122, 26);
        const auto pixel = renderComponent (reference, 1.0f).getPixelAt (4, 13);
        reference.setLookAndFeel (nullptr);
        return pixel;
    };

    for (const bool on : { true, false })
    {
        parameter ("cab_bypass").setValueNotifyingHost (on ? 1.0f : 0.0f);
        ASSERT_EQ (bypass.getToggleState(), on);
        const auto expected = frameworkPixel (on ? 0xffcc6a2d : 0xff2b303a, on);
        EXPECT_EQ (hex (render().getPixelAt (bypass.getX() + 4, bypass.getY() + 13)), hex (expected)) << "on " << on;
    }
}

TEST_F (EditorPainting, KnobValueBoxesHaveNoVisibleOutline)
{
    auto& slider = control<juce::Slider> ("clean_volume");
    const auto box = slider.getLookAndFeel().getSliderLayout (slider).textBoxBounds + slider.getPosition();
    const auto image = render();
    EXPECT_EQ (hex (image.getPixelAt (box.getX(), box.getCentreY())), hex (panelFill));
    EXPECT_EQ (hex (image.getPixelAt (box.getCentreX(), box.getY())), hex (panelFill));
}

TEST_F (EditorPainting, ATitleTooLongForItsBoxEndsInAnEllipsis)
{
    // The title box ends at x = 472, well before the sag meter at 500.
    const auto titleImage = [this] (const juce::String& title)
    {
        amp_ui::AmpEditorBase other (processor, title, "subtitle", amp_ui::AmpTheme {}, {});
        return renderComponent (other, 1.0f);
    };

    const struct
    {
        const char* title;
        bool endsInDots;
    } cases[] = {
        { "VELMORA CLEAN", false },
        { "VELMORA CLEAN DELUXE REVERB MASTER VOLUME EDITION", true },
    };
    for (const auto& c : cases)
    {
        const auto image = titleImage (c.title);
        int rightmost = -1, top = 36;
        for (int x = 52; x < 500; ++x)
            for (int y = 10; y < 36; ++y)
                if (isBright (image.getPixelAt (x, y)))
                {
                    rightmost = juce::jmax (rightmost, x);
                    top = juce::jmin (top, y);
                }
        ASSERT_GE (rightmost, 0) << c.title;
        EXPECT_LT (rightmost, 472) << c.title;

        // Dots sit on the baseline: nothing bright in the upper half of the capitals.
        bool upperHalfLit = false;
        for (int x = rightmost - 10; x <= rightmost; ++x)
            for (int y = top; y < top + 6; ++y)
                upperHalfLit = upperHalfLit || isBright (image.getPixelAt (x, y));
        EXPECT_EQ (! upperHalfLit, c.endsInDots) << c.title;
    }
}

TEST_F (EditorPainting, TheSubtitleEndsWholeBeforeTheSagMeter)
{
    // Its last word ends in "g", whose tail hangs below the baseline; dots of an ellipsis do not.
    const auto image = render (2.0f);
    const auto isText = [] (juce::Colour c) { return c.getBrightness() > 0.35f; };
    int rightmost = -1;
    for (int x = 2 * 52; x < 2 * 500; ++x)
        for (int y = 2 * 36; y < 2 * 54; ++y)
            if (isText (image.getPixelAt (x, y)))
                rightmost = juce::jmax (rightmost, x);
    EXPECT_LT (rightmost, 2 * 494);
    EXPECT_GT (rightmost, 2 * 440); // the whole text, not a shortened one

    bool descenderLit = false;
    for (int x = rightmost - 14; x <= rightmost; ++x)
        for (int y = 2 * 48; y < 2 * 53; ++y)
            descenderLit = descenderLit || isText (image.getPixelAt (x, y));
    EXPECT_TRUE (descenderLit);
}

TEST_F (EditorPainting, ModelTitleAndSubtitleWithItsThreeBullets)
{
    EXPECT_EQ (ampEditor().getHeaderTitle(), "VELMORA CLEAN");
    const auto bullet = juce::String::charToString ((juce::juce_wchar) 0x2022);
    const auto separator = "  " + bullet + "  ";
    EXPECT_EQ (ampEditor().getHeaderSubtitle(),
               "6V6 Tube Clean" + separator + "Mid-Scoop Passive Stack" + separator + "Spring Tank & Optical Pulse"
                   + separator + "Tube Rectifier Sag");
}
} // namespace editor_test
