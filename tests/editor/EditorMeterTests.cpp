// The editor's input and output meters, fed by a real processor.

#include "EditorFixture.h"
#include "MessagePump.h"
#include "ui/MeterScale.h"

namespace editor_test
{
class EditorMeters : public EditorFixture
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 512);
    }

    amp_ui::LevelMeterComponent& meter (const char* id) { return control<amp_ui::LevelMeterComponent> (id); }

    /** A second and a half of a sine, `left` and `right` its amplitudes, with one sample of
        `spike` on the left. */
    void play (float left, float right, float spike = 0.0f)
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 141; ++b)
        {
            for (int i = 0; i < 512; ++i)
            {
                const auto s = (float) std::sin (0.05 * (b * 512 + i));
                block.setSample (0, i, left * s);
                block.setSample (1, i, right * s);
            }
            if (b == 10 && spike != 0.0f)
                block.setSample (0, 100, spike);
            processor.processBlock (block, midi);
        }
    }

    void waitForRefresh()
    {
        pumpMessagesFor (120);
    }
};

TEST_F (EditorMeters, SitOutsideTheInputAndOutputKnobsClearOfWhatTheyDraw)
{
    const juce::Rectangle<int> utilityPanel { 16, 286, 908, 118 };
    const std::pair<const char*, const char*> meters[] = { { "input_meter", "input_gain" }, { "output_meter", "output_level" } };
    for (const auto& [meterId, knobId] : meters)
    {
        const auto bounds = meter (meterId).getBounds();
        EXPECT_TRUE (utilityPanel.contains (bounds)) << meterId;
        EXPECT_GE (bounds.getHeight(), 100) << meterId; // taller than the 76 of the knob's slot

        auto& knob = control<juce::Slider> (knobId);
        const auto layout = knob.getLookAndFeel().getSliderLayout (knob);
        const auto knobArea = layout.sliderBounds.withSizeKeepingCentre (juce::jmin (layout.sliderBounds.getWidth(), layout.sliderBounds.getHeight()),
                                                                          layout.sliderBounds.getHeight());
        EXPECT_FALSE (bounds.intersects (knobArea + knob.getPosition())) << meterId;
        EXPECT_FALSE (bounds.intersects (layout.textBoxBounds + knob.getPosition())) << meterId;

        auto& caption = control<juce::Label> (juce::String (knobId) + ":caption");
        const auto captionText = caption.getBounds().withSizeKeepingCentre (
            juce::roundToInt (caption.getFont().getStringWidthFloat (caption.getText())), caption.getHeight());
        EXPECT_FALSE (bounds.intersects (captionText)) << meterId;
    }
}

TEST_F (EditorMeters, ThePeakReadingHoldsTheHighestPeakUntilClicked)
{
    auto& input = meter ("input_meter");
    EXPECT_EQ (input.getPeakText(), "-inf dB");

    play (0.5f, 0.25f);
    input.refresh (0.05);
    EXPECT_EQ (input.getPeakText(), "-6.0 dB"); // the louder channel

    play (0.1f, 0.1f);
    input.refresh (0.05);
    EXPECT_EQ (input.getPeakText(), "-6.0 dB");

    const juce::Point<float> centre { (float) input.getWidth() / 2.0f, (float) input.getHeight() / 2.0f };
    input.mouseDown (mouseEventAt (input, centre, centre));
    EXPECT_EQ (input.getPeakText(), "-inf dB");

    play (0.1f, 0.1f, 1.5f);
    input.refresh (0.05);
    EXPECT_EQ (input.getPeakText(), "+3.5 dB");
}

TEST_F (EditorMeters, BarsFollowTheScaleAndUnlitLampsShow)
{
    auto& input = meter ("input_meter");
    const auto image = renderComponent (input, 2.0f); // at rest
    const auto bar = input.getBarArea (0);
    const auto x = juce::roundToInt (2.0f * bar.getCentreX());

    // An unlit lamp stands out from the panel around it: its rim is lighter than the panel.
    const auto rim = image.getPixelAt (x, 1);
    const auto panel = image.getPixelAt (juce::roundToInt (2.0f * bar.getRight()) + 2, 2);
    EXPECT_GT (rim.getPerceivedBrightness() - panel.getPerceivedBrightness(), 0.15f) << hex (rim) << " on " << hex (panel);

    // A steady -6 dBFS peak reaches the -6 mark, and an RMS 3 dB lower stops short of it.
    play (0.5f, 0.5f);
    input.refresh (0.05);
    const auto lit = renderComponent (input, 2.0f);
    int top = -1;
    for (int y = juce::roundToInt (2.0f * bar.getY()); y < juce::roundToInt (2.0f * bar.getBottom()) && top < 0; ++y)
        if (const auto c = lit.getPixelAt (x, y); c.getSaturation() > 0.3f && c.getBrightness() > 0.2f) // a bar, not a grey mark
            top = y;
    const auto markY = 2.0f * (bar.getBottom() - bar.getHeight() * amp_ui::meterDeflection (-6.0f));
    EXPECT_NEAR ((float) top, markY, 4.0f); // the mark and the hold line (3 rows here) lie over the bar's top
    EXPECT_GT (bar.getHeight(), 75.0f);
}

TEST_F (EditorMeters, ALeftOnlySignalShowsOnlyOnTheLeft)
{
    play (0.5f, 0.0f);
    // One refresh, as the timer makes it; later ones let the reading fall.
    auto& input = meter ("input_meter");
    input.refresh (0.05);
    meter ("output_meter").refresh (0.05);

    EXPECT_NEAR (input.getChannel (0).getPeakDb(), -6.0f, 0.5f);
    EXPECT_NEAR (input.getChannel (0).getRmsDb(), -9.0f, 0.5f);
    EXPECT_EQ (input.getChannel (1).getPeakDb(), amp_ui::MeterBallistics::floorDb);
    EXPECT_GT (meter ("output_meter").getChannel (0).getRmsDb(), -40.0f);
}

TEST_F (EditorMeters, AClippedSampleLightsTheLampUntilItIsClicked)
{
    play (0.5f, 0.5f, 1.5f);
    waitForRefresh();

    auto& input = meter ("input_meter");
    EXPECT_TRUE (input.isClipLit (0));
    EXPECT_FALSE (input.isClipLit (1));

    // Quiet signal since: the lamp stays lit through later refreshes.
    play (0.1f, 0.1f);
    waitForRefresh();
    EXPECT_TRUE (input.isClipLit (0));

    const juce::Point<float> centre { (float) input.getWidth() / 2.0f, (float) input.getHeight() / 2.0f };
    input.mouseDown (mouseEventAt (input, centre, centre));
    EXPECT_FALSE (input.isClipLit (0));
    waitForRefresh();
    EXPECT_FALSE (input.isClipLit (0));
}
} // namespace editor_test
