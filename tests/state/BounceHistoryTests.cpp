// An offline bounce of a state sounds the same whatever the instance played before: a reused
// instance (released, switched to non-realtime, restored, prepared, in either order) renders
// the same samples as a fresh one, with no crossfade from the cabinet it had.

#include "SavedStateBytes.h"
#include "UserIRFiles.h"

#include "plugin/CleanAmpProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace state_test;

namespace
{
// Hosts differ in whether the state arrives before or after prepareToPlay; the bounce must not
// depend on the history in either order.
enum class Order { restoreThenPrepare, prepareThenRestore };

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Plays a sine with a little noise and returns the output. The fixed seed gives each call the same
// input, so two outputs can be compared sample by sample.
juce::AudioBuffer<float> play (CleanAmpProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::Random random (11);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, 0.3f * std::sin (0.017f * (float) i) + 0.05f * (random.nextFloat() - 0.5f));
    juce::MidiBuffer midi;
    for (int start = 0; start < numSamples; start += blockSize)
    {
        // Refers to the memory of `audio`, so processing happens in place. The last block may be
        // short: 12000 samples are 23 blocks of 512 and one of 224.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, numSamples - start));
        processor.processBlock (block, midi);
    }
    return audio;
}

/** A default save with slot A on stock cabinet `stockA` and, when given, A's user file. */
juce::MemoryBlock stateWithA (int stockA, const juce::String& irAPath)
{
    CleanAmpProcessor saving;
    auto xml = saving.createStateXml();
    xml->getChildByAttribute ("id", "ir_a_stock")->setAttribute ("value", stockA);
    xml->setAttribute ("irAPath", irAPath);
    return wrapText (xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

void restore (CleanAmpProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

juce::AudioBuffer<float> bounce (CleanAmpProcessor& processor, const juce::MemoryBlock& state, Order order)
{
    // Set before both the restore and the prepare, so that each of them runs in non-realtime mode
    // whichever comes first.
    processor.setNonRealtime (true);
    if (order == Order::restoreThenPrepare)
        restore (processor, state);
    processor.prepareToPlay (rate, blockSize);
    if (order == Order::prepareThenRestore)
        restore (processor, state);
    return play (processor, 12000);
}

// Writes a decaying 700-sample impulse response; `wobble` sets its pitch. The phase offset of 1
// makes it start at about 0.67 (0.8 times sin 1) instead of at zero.
void writeCabinet (const juce::File& file, float wobble)
{
    juce::AudioBuffer<float> ir (1, 700);
    for (int i = 0; i < ir.getNumSamples(); ++i)
        ir.setSample (0, i, 0.8f * std::exp (-0.008f * (float) i) * std::sin (wobble * (float) i + 1.0f));
    // A FileOutputStream appends to a file that exists, so an old one has to go first.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), rate, 1, 24, {}, 0));
    // Ends only this helper when it fails; the calling test runs on.
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
}
} // namespace

TEST (BounceHistory, AReusedInstanceBouncesAStateAsAFreshOneDoes)
{
    UserIRFiles files;
    const auto otherCab = files.folder().getChildFile ("Other Cab.wav");
    writeCabinet (otherCab, 0.2f);

    // `played` is the history given to the reused instance, `bounced` the state both instances
    // render. Where a user file is involved, the stock index is the same on both sides, so the
    // file alone makes the difference.
    const struct
    {
        const char* what;
        juce::MemoryBlock played, bounced;
    } cases[] = {
        { "stock cabinet 2, then stock cabinet 0", stateWithA (2, {}), stateWithA (0, {}) },
        { "a user file, then stock cabinet 0", stateWithA (0, otherCab.getFullPathName()), stateWithA (0, {}) },
        { "stock cabinet 2, then a user file", stateWithA (2, {}), stateWithA (2, files.wav44k().getFullPathName()) },
        { "one user file, then another", stateWithA (0, otherCab.getFullPathName()), stateWithA (0, files.wav44k().getFullPathName()) },
    };

    for (const auto order : { Order::restoreThenPrepare, Order::prepareThenRestore })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.what) + (order == Order::restoreThenPrepare ? ", restored before prepare" : ", restored after prepare"));

            CleanAmpProcessor fresh;
            const auto expected = bounce (fresh, c.bounced, order);

            CleanAmpProcessor reused;
            restore (reused, c.played);
            reused.prepareToPlay (rate, blockSize);
            reused.setNonRealtime (true); // so that what it plays has loaded
            // Eight full blocks, enough to leave the instance with a past; the output itself is
            // not needed.
            play (reused, 4096);
            // Back to realtime and released, so that bounce() has to make the switch to
            // non-realtime itself, as a host does with an instance that was playing live.
            reused.setNonRealtime (false);
            reused.releaseResources();
            const auto actual = bounce (reused, c.bounced, order);

            // Finds the first frame where either channel differs, with no tolerance. Stopping
            // there gives one failure with a position instead of up to 24000 of them.
            auto firstDifference = -1;
            for (int i = 0; i < expected.getNumSamples() && firstDifference < 0; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    if (actual.getSample (ch, i) != expected.getSample (ch, i))
                        firstDifference = i;
            EXPECT_EQ (firstDifference, -1) << "the bounces part at sample " << firstDifference;
        }
}
