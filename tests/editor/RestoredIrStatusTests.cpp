// The IR status lines after a project is reopened: they say when a slot plays the copy saved
// with the project, has lost its file or finds it changed.

#include "EditorFixture.h"
#include "MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace editor_test
{
namespace
{
    using Slot = amp_dsp::DualIRLoader::Slot;

    // Makes a mono 24-bit WAV of 512 samples at 48 kHz, a decaying sine. `wobble` is the sine's
    // step in radians per sample, so two calls with different values give files of equal length
    // and rate whose samples differ.
    void writeCabinet (const juce::File& file, float wobble)
    {
        juce::AudioBuffer<float> ir (1, 512);
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ir.setSample (0, i, std::exp (-0.01f * (float) i) * std::sin (wobble * (float) i));

        // A FileOutputStream on an existing file starts at its end, so without the delete a second
        // call would append to the first WAV.
        file.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
    }

    /** A project saved with "Cab.wav" in slot B, with or without the copy of it. */
    juce::MemoryBlock projectWithCabInB (const juce::File& cab, bool withCopy)
    {
        CleanAmpProcessor saving;
        saving.getIRLoader().prepare ({ 48000.0, 512, 2 });
        saving.getIRLoader().requestFileIR (Slot::B, cab);
        // The state is taken only after the load has ended, so that it describes slot B with the
        // cabinet in it.
        EXPECT_TRUE (saving.getIRLoader().waitForPendingLoads (10000));

        auto xml = saving.createStateXml();
        // Dropping the element leaves a project that still names the file but carries no audio to
        // fall back on.
        if (! withCopy)
            xml->deleteAllChildElementsWithTagName ("EMBEDDED_IR");
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
        return state;
    }
} // namespace

class RestoredIrStatus : public EditorFixture
{
protected:
    void SetUp() override
    {
        folder.createDirectory();
        processor.getIRLoader().prepare ({ 48000.0, 512, 2 });
    }

    void TearDown() override { folder.deleteRecursively(); }

    void reopen (const juce::MemoryBlock& state) { processor.setStateInformation (state.getData(), (int) state.getSize()); }

    juce::String statusB() { return control<juce::Label> ("ir_b:status").getText(); }

    // Polls the label while messages run, for up to 2000 ms, since the text need not be final when
    // the restore returns.
    void expectStatusB (const juce::String& expected)
    {
        EXPECT_TRUE (pumpMessagesUntil ([&] { return statusB() == expected; }, 2000))
            << "status reads \"" << statusB() << "\", expected \"" << expected << "\"";
    }

    // Must stay declared before `cab`, which is built from it. The Uuid gives each test its own
    // folder.
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-status-" + juce::Uuid().toString()) };
    juce::File cab { folder.getChildFile ("Cab.wav") };
};

TEST_F (RestoredIrStatus, SaysWhereSlotBsSoundComesFrom)
{
    writeCabinet (cab, 0.3f);
    const auto withCopy = projectWithCabInB (cab, true);
    const auto withoutCopy = projectWithCabInB (cab, false);

    // Only the samples change here. Length and rate stay as saved, and 512 / 48000 s is 10.7 ms,
    // shown as 11 ms.
    writeCabinet (cab, 0.7f);
    reopen (withCopy);
    expectStatusB ("IR B: Cab.wav (changed since saved, 48000 Hz, 11 ms)");

    ASSERT_TRUE (cab.deleteFile());
    reopen (withCopy);
    expectStatusB ("IR B: Cab.wav (embedded copy)");

    reopen (withoutCopy);
    expectStatusB ("IR B: Cab.wav missing, playing 1x12 Open Alnico");

    // The file went bad: it is there but cannot be used.
    cab.replaceWithText ("not audio");
    reopen (withCopy);
    expectStatusB ("IR B: Cab.wav unreadable (not a WAV file), playing Cab.wav (embedded copy)");
    reopen (withoutCopy);
    expectStatusB ("IR B: Cab.wav unreadable (not a WAV file), playing 1x12 Open Alnico");

    // Only the stored digest is replaced. The audio in the element stays as it was saved, so the
    // report of damage has to come from the mismatch.
    auto damagedCopy = juce::AudioProcessor::getXmlFromBinary (withCopy.getData(), (int) withCopy.getSize());
    ASSERT_NE (damagedCopy, nullptr);
    auto* copy = damagedCopy->getChildByName ("EMBEDDED_IR");
    ASSERT_NE (copy, nullptr);
    copy->setAttribute ("sha256", juce::String::repeatedString ("0", 64));
    juce::MemoryBlock withDamagedCopy;
    juce::AudioProcessor::copyXmlToBinary (*damagedCopy, withDamagedCopy);
    reopen (withDamagedCopy);
    expectStatusB ("IR B: Cab.wav unreadable (not a WAV file), embedded copy damaged, playing 1x12 Open Alnico");
    // Until here the file still held text, so the same project is tried first with an unreadable
    // file and then with none.
    ASSERT_TRUE (cab.deleteFile());
    reopen (withDamagedCopy);
    expectStatusB ("IR B: Cab.wav missing, embedded copy damaged, playing 1x12 Open Alnico");

    // Choosing a cabinet ends the note.
    auto& stockB = parameter ("ir_b_stock");
    stockB.setValueNotifyingHost (stockB.convertTo0to1 (2.0f));
    expectStatusB ("IR B: 4x12 Closed Heavy (48000 Hz)");
}
} // namespace editor_test
