// The editor's input and output meters, fed by a real processor.

#include "EditorFixture.h"
#include "MessagePump.h"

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

TEST_F (EditorMeters, SitBesideTheInputAndOutputKnobs)
{
    const auto input = control<juce::Component> ("input_gain").getBounds();
    const auto output = control<juce::Component> ("output_level").getBounds();
    EXPECT_TRUE (input.contains (meter ("input_meter").getBounds()));
    EXPECT_TRUE (output.contains (meter ("output_meter").getBounds()));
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

    const juce::Point<float> centre { input.getWidth() / 2.0f, input.getHeight() / 2.0f };
    input.mouseDown (mouseEventAt (input, centre, centre));
    EXPECT_FALSE (input.isClipLit (0));
    waitForRefresh();
    EXPECT_FALSE (input.isClipLit (0));
}
} // namespace editor_test
