// The tuner in the editor: the header's button opens it over the amplifier panel and opens
// the processor's tap, closing the tuner or the editor closes both; a tone played through the
// processor reads on the panel; the reference steps within its range and is kept in the saved
// state but not in presets; the mute silences the output only while the tuner is open.

#include "EditorFixture.h"
#include "MessagePump.h"
#include "ui/presets/PresetState.h"

#include <cmath>

namespace editor_test
{
namespace
{
    // Gives each test a prepared stereo processor and a tone source, so that what the tuner panel
    // shows can be checked against audio that really went through `processBlock`.
    class TunerPanelTest : public EditorFixture
    {
    protected:
        TunerPanelTest()
        {
            processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        /** Plays `seconds` of a sine through the processor; returns the output's peak. */
        float play (double hz, double seconds)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            float peak = 0.0f;
            // Plays whole blocks only: 0.1 s is 9.375 blocks, so 9 are played, and 0.05 s gives 4.
            // Less than one block plays nothing and returns 0.
            for (int b = 0; b < (int) (seconds * sampleRate / blockSize); ++b)
            {
                // `phase` counts samples and carries on from call to call, so a tone repeated at
                // the same pitch has no jump between calls.
                for (int i = 0; i < blockSize; ++i, ++phase)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * phase / sampleRate));
                processor.processBlock (buffer, midi);
                // Overwritten by each block, so the result is the peak of the last block over both
                // channels. A fade or start-up earlier in the call does not count.
                peak = buffer.getMagnitude (0, blockSize);
            }
            return peak;
        }

        juce::TextButton& tunerButton() { return control<juce::TextButton> ("tuner:open"); }
        amp_ui::TunerPanel& panel() { return ampEditor().getTunerPanel(); }
        juce::TextButton& panelButton (const juce::String& id) { return findControl<juce::TextButton> (panel(), id); }

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;
        int phase = 0;
    };
} // namespace

TEST_F (TunerPanelTest, TheHeaderButtonOpensItOverTheAmpPanelAndOpensTheTap)
{
    // The tap is reached through the processor, so this reference can still be used after the
    // editor is closed below.
    auto& tap = processor.getChain().getTunerTap();
    EXPECT_FALSE (panel().isVisible());
    EXPECT_FALSE (tap.isOpen());
    play (110.0, 0.1);
    EXPECT_EQ (tap.getWrittenCount(), 0u) << "a closed tuner takes nothing from the audio thread";

    // `triggerClick` only posts the click. Nothing has changed until the messages are pumped.
    tunerButton().triggerClick();
    pumpMessagesFor (20);
    EXPECT_TRUE (panel().isVisible());
    EXPECT_TRUE (tap.isOpen());
    EXPECT_EQ (panel().getBoundsInParent(), juce::Rectangle<int> (16, 76, 908, 198));
    // Child order is drawing order, with later children in front. Each visible child that overlaps
    // the panel must therefore have a lower index than the panel.
    for (auto* child : ampEditor().getChildren())
        if (child != &panel() && child->isVisible() && child->getBoundsInParent().intersects (panel().getBoundsInParent()))
        {
            EXPECT_LT (ampEditor().getIndexOfChildComponent (child), ampEditor().getIndexOfChildComponent (&panel()))
                << child->getComponentID() << " shows over the tuner";
        }

    tunerButton().triggerClick();
    pumpMessagesFor (20);
    EXPECT_FALSE (panel().isVisible());
    EXPECT_FALSE (tap.isOpen());

    // The tuner is left open on purpose, so that closing the editor is the only thing that can
    // close the tap.
    ampEditor().setTunerOpen (true);
    closeEditor();
    EXPECT_FALSE (tap.isOpen()) << "closing the editor closes the tuner";
}

TEST_F (TunerPanelTest, AToneThroughTheProcessorReadsOnThePanel)
{
    ampEditor().setTunerOpen (true);
    // With A4 at 440 Hz, D3 is 146.83 Hz, and 1200 * log2 (146 / 146.83) is about -9.8 cents,
    // shown as -10.
    play (146.0, 0.5); // D3, 10 cents flat
    // No messages are pumped in this test, so the panel is told to read the tap by hand.
    panel().refresh();

    const auto& reading = panel().getReading();
    ASSERT_TRUE (reading.hasPitch());
    EXPECT_EQ (reading.note.getName(), "D3");
    EXPECT_EQ (reading.note.getCentsText(), "-10");
    EXPECT_NEAR (reading.frequencyHz, 146.0, 0.05);
}

TEST_F (TunerPanelTest, TheNeedleSpansAQuarterToneEitherSide)
{
    // The pairs follow 0.5 + cents / 100, held to 0 to 1: 25 cents gives 0.75, while 80 would give
    // 1.3 and stays at 1.
    const std::pair<float, float> cases[] = { { 0.0f, 0.5f }, { -50.0f, 0.0f }, { 50.0f, 1.0f }, { 25.0f, 0.75f }, { 80.0f, 1.0f } };
    for (const auto& [cents, position] : cases)
        EXPECT_FLOAT_EQ (amp_ui::TunerPanel::needlePosition (cents), position) << cents;
}

TEST_F (TunerPanelTest, TheReferenceStepsWithinItsRangeAndIsSavedButNotInPresets)
{
    ampEditor().setTunerOpen (true);
    auto& label = findControl<juce::Label> (panel(), "tuner:reference");
    EXPECT_EQ (label.getText(), "A4 = 440 Hz");

    // More clicks than the range has room for at 1 Hz a step: 440 to 466 takes 26 and 466 to 415
    // takes 51, so both loops end against a limit.
    for (int i = 0; i < 30; ++i)
        panelButton ("tuner:raise").triggerClick();
    pumpMessagesFor (20);
    EXPECT_EQ (processor.getTunerReferenceHz(), 466.0f);
    EXPECT_EQ (label.getText(), "A4 = 466 Hz");

    for (int i = 0; i < 60; ++i)
        panelButton ("tuner:lower").triggerClick();
    pumpMessagesFor (20);
    EXPECT_EQ (processor.getTunerReferenceHz(), 415.0f);

    // 432 is neither the starting 440 nor a limit, so finding it in the new processor proves that
    // it came from the state.
    processor.setTunerReferenceHz (432.0f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_TRUE (juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize())
                     ->hasAttribute ("tunerReferenceA4"));
    const auto presetText = amp_ui::presets::presetTextFromProcessorState (state);
    EXPECT_FALSE (presetText.toString().contains ("tunerReferenceA4")) << "a preset is a sound, not a tuner";

    CleanAmpProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened.getTunerReferenceHz(), 432.0f);
}

TEST_F (TunerPanelTest, ARestoredReferenceOutsideTheRangeChangesNothing)
{
    for (const auto* bad : { "300", "nan", "abc", "1e9", "" })
    {
        // Set again for each text, so one round cannot hide the result of another. As 442 is not
        // the starting value, a fall back to 440 would fail too.
        processor.setTunerReferenceHz (442.0f);
        auto xml = processor.createStateXml();
        xml->setAttribute ("tunerReferenceA4", bad);
        // A bad reference does not make the whole restore fail: the call still returns true.
        ASSERT_TRUE (processor.restoreFromXml (*xml));
        EXPECT_EQ (processor.getTunerReferenceHz(), 442.0f) << bad;
    }
}

TEST_F (TunerPanelTest, TheMuteSilencesTheOutputOnlyWhileTheTunerIsOpen)
{
    EXPECT_GT (play (220.0, 0.3), 0.01f);

    ampEditor().setTunerOpen (true);
    panelButton ("tuner:mute").triggerClick();
    pumpMessagesFor (20);
    EXPECT_TRUE (processor.isTunerMuted());
    // Four blocks, about 43 ms, let the fade run out. The next call then expects exact zero in its
    // last block.
    play (220.0, 0.05); // the fade
    EXPECT_EQ (play (220.0, 0.2), 0.0f);

    // Closing lifts the mute without touching the switch, which is why opening again below mutes
    // at once.
    ampEditor().setTunerOpen (false);
    EXPECT_FALSE (processor.isTunerMuted());
    EXPECT_GT (play (220.0, 0.3), 0.01f);

    ampEditor().setTunerOpen (true);
    EXPECT_TRUE (processor.isTunerMuted()) << "the switch is remembered while the editor is open";
}
} // namespace editor_test
