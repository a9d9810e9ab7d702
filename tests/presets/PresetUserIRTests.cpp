// A user preset holds the user IR it was saved with, audio included, so that it still sounds
// the same once the IR file is gone.

#include "ScratchPresetFolder.h"
#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/PresetSession.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace preset_test
{
namespace
{
    using Slot = amp_dsp::DualIRLoader::Slot;

    void writeImpulseResponse (const juce::File& file)
    {
        // 4800 samples are 0.1 s at 48 kHz. The noise has faded to about 0.00007 of its starting
        // level by the end, as exp(-0.002 * 4800) is exp(-9.6).
        juce::AudioBuffer<float> response (2, 4800);
        // A fixed seed, so every run writes the same response.
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < response.getNumSamples(); ++i)
                response.setSample (ch, i, (random.nextFloat() - 0.5f) * std::exp (-0.002f * (float) i));

        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer owns the stream once it has been created, so the pointer is let go only after
        // the check above. Releasing it earlier would leak the stream if no writer was made, and
        // not releasing it would delete it twice.
        stream.release();
        writer->writeFromAudioSampleBuffer (response, 0, response.getNumSamples());
    }

    // A processor ready to load cabinets, with the session declared after it because it refers to
    // it.
    struct PreparedProcessor
    {
        CleanAmpProcessor processor;
        amp_ui::presets::PresetSession session { processor };

        PreparedProcessor()
        {
            processor.setNonRealtime (true);
            processor.prepareToPlay (48000.0, 256);
        }

        amp_dsp::DualIRLoader& loader() { return processor.getIRLoader(); }
    };
} // namespace

TEST (PresetUserIR, APresetKeepsItsUserIRWhenTheFileIsGone)
{
    ScratchPresetFolder scratch;
    const auto irFile = scratch.root.getFile().getChildFile ("Own Cab.wav");
    writeImpulseResponse (irFile);

    {
        // Lives in its own block, so this processor and the audio it holds are gone before the
        // preset is loaded elsewhere.
        PreparedProcessor saving;
        saving.loader().requestFileIR (Slot::B, irFile);
        // The file is loaded in the background, so the save has to wait until the slot really
        // holds it.
        ASSERT_TRUE (saving.loader().waitForPendingLoads (10000));
        ASSERT_TRUE (saving.session.saveCurrent ("With Own Cab").succeeded());
        EXPECT_FALSE (saving.session.currentSettingDiffers());
    }
    irFile.deleteFile();

    PreparedProcessor loading;
    ASSERT_EQ (loading.session.load (*loading.session.getLibrary().find ("With Own Cab")), "");
    ASSERT_TRUE (loading.loader().waitForPendingLoads (10000));
    const auto note = loading.loader().getSourceNote (Slot::B);
    // The audio came out of the preset itself, yet the original file name is still known for
    // display.
    EXPECT_EQ (note.origin, amp_dsp::IRSourceOrigin::embeddedCopy);
    EXPECT_EQ (note.fileName, "Own Cab.wav");
    EXPECT_EQ (loading.loader().getSourceNote (Slot::A).origin, amp_dsp::IRSourceOrigin::stockCabinet);
}
} // namespace preset_test
