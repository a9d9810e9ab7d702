// The A/B compare: two whole settings, one live; switching keeps the live one and loads the
// other as a preset loads, copying puts one over the other, the pair travels in the saved
// state (never in presets), a damaged pair is dropped, and a switch adds no click.

#include "ScratchPresetFolder.h"
#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/ABCompare.h"
#include "ui/presets/PresetSession.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace preset_test
{
namespace
{
    using Slot = amp_ui::presets::ABCompare::Slot;
    using IRSlot = amp_dsp::DualIRLoader::Slot;

    // The processor is declared before the session because the session is built from a reference
    // to it, and members are destroyed in reverse order, so the session goes first.
    struct Compare
    {
        CleanAmpProcessor processor;
        amp_ui::presets::PresetSession session { processor };

        Compare()
        {
            processor.setNonRealtime (true);
            processor.prepareToPlay (48000.0, 256);
        }

        amp_ui::presets::ABCompare& ab() { return processor.getABCompare(); }

        // Takes the value in the parameter's own units and converts it, because the host-facing
        // setter works on 0 to 1. The id must be an existing parameter, as the lookup result is
        // used directly.
        void set (const char* id, float plainValue)
        {
            auto* parameter = processor.getValueTree().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        // Reads the value in the same plain units that set takes, so a test can compare the two
        // directly.
        float get (const char* id) { return processor.getValueTree().getRawParameterValue (id)->load(); }

        // A failed assertion here returns from this helper only; the calling test runs on with the
        // failure recorded.
        void load (const char* preset) { ASSERT_EQ (session.load (*session.getLibrary().find (preset)), ""); }
    };

    // Writes 50 ms of mono at 48 kHz: a decaying pattern whose every seventh sample is positive.
    // The envelope falls to exp (-7.2), below a thousandth, by the end. The writer finishes the
    // WAV header as it is destroyed, so the file is complete once this function returns.
    void writeImpulseResponse (const juce::File& file)
    {
        juce::AudioBuffer<float> response (1, 2400);
        for (int i = 0; i < response.getNumSamples(); ++i)
            response.setSample (0, i, std::exp (-0.003f * (float) i) * (i % 7 == 0 ? 0.5f : -0.1f));
        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);
        // The writer takes over the stream only when it is created, so the stream stays owned here
        // until the check below has passed. Releasing it earlier would leak it on failure; not
        // releasing it would delete it twice.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        writer->writeFromAudioSampleBuffer (response, 0, response.getNumSamples());
    }
} // namespace

TEST (ABCompare, SwitchingKeepsEachSettingWithItsPresetAndIRSources)
{
    // Declared before the processor, so it is destroyed after it; the impulse response lies under
    // its root.
    ScratchPresetFolder scratch;
    const auto irFile = scratch.root.getFile().getChildFile ("Room.wav");
    writeImpulseResponse (irFile);

    Compare c;
    c.load ("Warm Jazz");
    c.set ("clean_volume", 6.5f);
    // IRSlot::B is a cabinet slot and has nothing to do with the compare's Slot::B. The load is
    // only requested here, so the wait has to end before the test goes on to switch.
    c.processor.getIRLoader().requestFileIR (IRSlot::B, irFile);
    ASSERT_TRUE (c.processor.getIRLoader().waitForPendingLoads (10000));

    // B starts as a copy of A: the first switch changes nothing.
    ASSERT_EQ (c.ab().switchTo (Slot::B), "");
    EXPECT_EQ (c.ab().getActive(), Slot::B);
    EXPECT_FLOAT_EQ (c.get ("clean_volume"), 6.5f);
    EXPECT_EQ (c.processor.getPresetName(), "Warm Jazz");

    // B is live now. The preset load and the edit make it differ from A in preset name, parameters
    // and cabinet source, so each can be checked on the way back.
    c.load ("Surf Spring");
    c.set ("output_level", -4.0f);
    ASSERT_TRUE (c.processor.getIRLoader().waitForPendingLoads (10000));
    EXPECT_EQ (c.processor.getIRLoader().getFilePath (IRSlot::B), "");
    // Read back instead of written as a number, so the test does not depend on the volume this
    // preset happens to hold.
    const auto surfVolume = c.get ("clean_volume");

    ASSERT_EQ (c.ab().switchTo (Slot::A), "");
    ASSERT_TRUE (c.processor.getIRLoader().waitForPendingLoads (10000));
    EXPECT_EQ (c.ab().getActive(), Slot::A);
    EXPECT_FLOAT_EQ (c.get ("clean_volume"), 6.5f);
    EXPECT_EQ (c.processor.getPresetName(), "Warm Jazz");
    EXPECT_EQ (c.processor.getIRLoader().getFilePath (IRSlot::B), irFile.getFullPathName()) << "A's user IR is back";

    ASSERT_EQ (c.ab().toggle(), "");
    EXPECT_EQ (c.ab().getActive(), Slot::B);
    EXPECT_FLOAT_EQ (c.get ("clean_volume"), surfVolume);
    EXPECT_FLOAT_EQ (c.get ("output_level"), -4.0f);
    EXPECT_EQ (c.processor.getPresetName(), "Surf Spring");
    // B is already live. Loading the other setting here would lose the -4 dB edit, which the next
    // check would show.
    EXPECT_EQ (c.ab().switchTo (Slot::B), "") << "switching to the live one changes nothing";
    EXPECT_FLOAT_EQ (c.get ("output_level"), -4.0f);
}

TEST (ABCompare, CopyingPutsOneSettingOverTheOther)
{
    // Each row names a copy direction and the treble expected on both sides afterwards. For "B to
    // A from A" the copy lands on the live setting, so the treble must go from 2 to 8 at once,
    // without a switch.
    struct Case
    {
        const char* name;
        Slot from, to;
        float liveAfter, otherAfter; // clean_treble of the live setting and of the other
    };
    // A holds treble 2, B treble 8; A is live.
    const Case cases[] = {
        { "A to B from A", Slot::A, Slot::B, 2.0f, 2.0f },
        { "B to A from A", Slot::B, Slot::A, 8.0f, 8.0f },
        { "A to A", Slot::A, Slot::A, 2.0f, 8.0f },
    };

    for (const auto& test : cases)
    {
        // A fresh processor for each row, so no copy can influence the next one.
        Compare c;
        // Set before the first switch, so B starts as a copy with treble 8. Back on A, the treble
        // then goes to 2, which leaves 2 in A and 8 in B.
        c.set ("clean_treble", 8.0f);
        ASSERT_EQ (c.ab().switchTo (Slot::B), "");
        ASSERT_EQ (c.ab().switchTo (Slot::A), "");
        c.set ("clean_treble", 2.0f);

        ASSERT_EQ (c.ab().copy (test.from, test.to), "") << test.name;
        // Copying moves a setting but must leave the same slot live, whichever direction it goes.
        EXPECT_EQ (c.ab().getActive(), Slot::A) << test.name;
        EXPECT_FLOAT_EQ (c.get ("clean_treble"), test.liveAfter) << test.name;
        // The other setting can only be heard by making it live, so the toggle is what exposes its
        // treble.
        ASSERT_EQ (c.ab().toggle(), "");
        EXPECT_FLOAT_EQ (c.get ("clean_treble"), test.otherAfter) << test.name;
    }
}

TEST (ABCompare, ThePairTravelsInTheSavedStateButNeverInPresets)
{
    ScratchPresetFolder scratch;
    juce::MemoryBlock saved;
    {
        Compare c;
        c.set ("clean_bass", 1.0f);
        ASSERT_EQ (c.ab().switchTo (Slot::B), "");
        c.set ("clean_bass", 9.0f);
        // Taken while B is live with bass 9 and A holds 1. The later edits to this processor do
        // not reach these bytes, so the reopened one must show exactly these two values.
        c.processor.getStateInformation (saved);

        // A preset saved from B holds B's sound only; loading it keeps the pair.
        ASSERT_TRUE (c.session.saveCurrent ("Bass Nine").succeeded());
        const auto presetText = scratch.presetFolder().getChildFile ("Bass Nine.vcpreset").loadFileAsString();
        EXPECT_FALSE (presetText.contains ("AB_COMPARE"));
        // Moves the live bass away from the preset's 9, so the load has something to change. A
        // must still give 1 afterwards: the load may replace the live setting only.
        c.set ("clean_bass", 5.0f);
        c.load ("Bass Nine");
        EXPECT_EQ (c.ab().getActive(), Slot::B);
        ASSERT_EQ (c.ab().switchTo (Slot::A), "");
        EXPECT_FLOAT_EQ (c.get ("clean_bass"), 1.0f);
    }

    // A second processor that has only the saved bytes to go by, since the first one ended with
    // the scope above.
    Compare reopened;
    reopened.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (reopened.ab().getActive(), Slot::B);
    EXPECT_FLOAT_EQ (reopened.get ("clean_bass"), 9.0f);
    ASSERT_EQ (reopened.ab().switchTo (Slot::A), "");
    EXPECT_FLOAT_EQ (reopened.get ("clean_bass"), 1.0f);

    // A state from before the pair leaves it as it is; an untouched pair adds nothing.
    Compare fresh;
    // This processor has never switched, so its state carries no pair. The same XML then serves as
    // the state without a pair that is restored below.
    auto stateXml = fresh.processor.createStateXml();
    EXPECT_EQ (stateXml->getChildByName ("AB_COMPARE"), nullptr);
    reopened.processor.restoreFromXml (*stateXml);
    EXPECT_EQ (reopened.ab().getActive(), Slot::A);
    ASSERT_EQ (reopened.ab().switchTo (Slot::B), "");
    EXPECT_FLOAT_EQ (reopened.get ("clean_bass"), 9.0f);
}

TEST (ABCompare, ADamagedPairIsDroppedAndChangesNoSound)
{
    // In order: a foreign element as the setting, a setting stored for the slot that is named
    // active, text in place of an element, two states in one setting, and an unknown active slot
    // with no setting at all.
    const char* const damagedPairs[] = {
        R"(<AB_COMPARE active="B"><AB_SETTING slot="A"><OTHER_PLUGIN/></AB_SETTING></AB_COMPARE>)",
        R"(<AB_COMPARE active="B"><AB_SETTING slot="B"><KESTRUNE_STATE presetName="x"/></AB_SETTING></AB_COMPARE>)",
        R"(<AB_COMPARE active="B"><AB_SETTING slot="A">just text</AB_SETTING></AB_COMPARE>)",
        R"(<AB_COMPARE active="B"><AB_SETTING slot="A"><KESTRUNE_STATE/><KESTRUNE_STATE/></AB_SETTING></AB_COMPARE>)",
        R"(<AB_COMPARE active="nonsense"/>)",
    };

    for (const auto* pairText : damagedPairs)
    {
        Compare c;
        c.set ("clean_reverb", 7.0f);
        auto xml = c.processor.createStateXml();
        // The parent element takes ownership of the child, hence the release.
        xml->addChildElement (juce::parseXML (pairText).release());
        // Only the pair is damaged, so the restore as a whole must still succeed and bring back
        // the reverb of 7.
        ASSERT_TRUE (c.processor.restoreFromXml (*xml)) << pairText;
        EXPECT_FLOAT_EQ (c.get ("clean_reverb"), 7.0f) << pairText;

        // With no other setting kept, switching keeps the live sound.
        ASSERT_EQ (c.ab().toggle(), "") << pairText;
        EXPECT_FLOAT_EQ (c.get ("clean_reverb"), 7.0f) << pairText;
        // After the toggle the pair holds one setting besides the live one. A second child would
        // mean that something of the damaged pair had been kept.
        EXPECT_EQ (c.processor.createStateXml()->getChildByName ("AB_COMPARE")->getNumChildElements(), 1) << pairText;
    }
}

TEST (ABCompare, ASwitchAddsNoClickToASteadyTone)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    CleanAmpProcessor processor;
    processor.setNonRealtime (true); // each block starts with its cabinet loaded: the crossfade begins at once
    // The mono layout and the rate must be set before prepareToPlay, which prepares for them.
    processor.setPlayConfigDetails (1, 1, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    amp_ui::presets::PresetSession session (processor);
    auto& ab = processor.getABCompare();

    // B: another preset (drive, output and both cabinets change); A: the defaults.
    ASSERT_EQ (ab.switchTo (Slot::B), "");
    ASSERT_EQ (session.load (*session.getLibrary().find ("Dark Room")), "");
    ASSERT_EQ (ab.switchTo (Slot::A), "");

    std::vector<float> output;
    // Kept outside the lambda, so the sine runs on across blocks and calls. Restarting it would
    // put a kink in the input right where the switch is measured.
    int phase = 0;
    const auto play = [&] (double seconds)
    {
        juce::AudioBuffer<float> buffer (1, blockSize);
        juce::MidiBuffer midi;
        // Only whole blocks are played: 0.6 s gives 112 blocks and 0.9 s gives 168. The toggles
        // therefore fall at about 0.597 s and 1.493 s, and the output ends at about 2.389 s.
        for (int b = 0; b < (int) (seconds * rate / blockSize); ++b)
        {
            for (int i = 0; i < blockSize; ++i, ++phase)
                buffer.setSample (0, i, 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * phase / rate));
            processor.processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
    };
    // Largest second difference in a time range. A smooth low tone keeps it tiny, about 0.00004
    // for the bare input sine, while a jump of height h between two samples adds about h. The
    // range starts one sample late and stops one early for the neighbours, and is cut to the
    // output's length.
    const auto largestKink = [&] (double from, double to)
    {
        double largest = 0.0;
        for (auto i = (size_t) (from * rate) + 1; i + 1 < std::min ((size_t) (to * rate), output.size()); ++i)
            largest = std::max (largest, std::abs ((double) output[i + 1] - 2.0 * output[i] + output[i - 1]));
        return largest;
    };

    play (0.6);
    ASSERT_EQ (ab.toggle(), "");
    play (0.9);
    ASSERT_EQ (ab.toggle(), "");
    play (0.9);

    // The reference covers A, B and A again while no switch is near, because the two settings bend
    // the tone differently. The largest of the three is what the tone reaches without any switch.
    const auto steady = std::max ({ largestKink (0.3, 0.59), largestKink (1.2, 1.49), largestKink (2.1, 2.39) });
    // Both ranges begin just before their toggle, at 0.597 s and 1.493 s, so the first switched
    // block lies inside.
    const auto toB = largestKink (0.59, 0.8), backToA = largestKink (1.49, 1.7);
    EXPECT_LT (toB, 2.0 * steady) << toB << " against " << steady;
    EXPECT_LT (backToA, 2.0 * steady) << backToA << " against " << steady;
}
} // namespace preset_test
