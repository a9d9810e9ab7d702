// A project whose IR file went bad, reopened through the VST3 boundary in both orders a host
// may use (Ardour restores before it prepares, others after): slot B plays what a missing file
// would give, the copy saved with the project or else the saved stock cabinet, and never the
// raw amp sound.

#include "HostedState.h"
#include "SavedStateBytes.h"
#include "UserIRFiles.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

#include <sys/stat.h>

using namespace state_test;

namespace
{
enum class Order { restoreThenPrepare, prepareThenRestore };

const char* nameOf (Order order) { return order == Order::restoreThenPrepare ? "restored before prepare" : "restored after prepare"; }

// The length is a whole number of blocks, 24 of 512, so the render loop never reaches past the end
// of the buffer.
constexpr int renderLength = 12288, blockSize = 512;

/** A fresh instance's save with IR B alone (blend 1) on the 1x12 Open Alnico, B's file `path`
    and the cabinet bypass as given. */
juce::MemoryBlock stateWithB (const juce::String& path, bool cabBypass = false)
{
    auto fresh = loadBuiltPlugin();
    // Starting from a complete save keeps everything not edited here at its default, so two states
    // made by this function differ in nothing but the path and the bypass.
    auto root = rootOf (pluginStateOf (*fresh));
    root->getChildByAttribute ("id", "ir_blend")->setAttribute ("value", 1.0);
    // Saved values are in the parameter's own range, not normalised: 1 is the second stock cabinet
    // here, whereas a normalised 1.0 would be the last one.
    root->getChildByAttribute ("id", "ir_b_stock")->setAttribute ("value", 1);
    root->getChildByAttribute ("id", "cab_bypass")->setAttribute ("value", cabBypass ? 1 : 0);
    root->setAttribute ("irBPath", path);
    return wrapText (root->toString (juce::XmlElement::TextFormat().singleLine()));
}

/** Reopens `state` in a new instance as an offline bounce does and renders a fixed signal. */
juce::AudioBuffer<float> reopenAndRender (const juce::MemoryBlock& state, Order order, juce::MemoryBlock* savedAfter = nullptr)
{
    auto instance = loadBuiltPlugin();
    juce::AudioBuffer<float> out (2, renderLength);
    if (instance == nullptr)
        return out;

    instance->setNonRealtime (true);
    if (order == Order::restoreThenPrepare)
        restorePluginState (*instance, state);
    instance->prepareToPlay (48000.0, blockSize);
    if (order == Order::prepareThenRestore)
        restorePluginState (*instance, state);

    // The fixed seed gives each render the same input, which is what lets two renders be compared
    // sample by sample. The noise of up to 0.025 either way lies over a sine of 0.25.
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < renderLength; ++i)
            out.setSample (ch, i, 0.25f * std::sin (0.031f * (float) i) + 0.05f * (random.nextFloat() - 0.5f));

    juce::MidiBuffer midi;
    for (int start = 0; start < renderLength; start += blockSize)
    {
        // This buffer refers to the samples of `out` from `start` on and copies nothing, so
        // processBlock replaces the input with the output in place.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, blockSize);
        instance->processBlock (block, midi);
    }
    // Saved after the last block and before the resources are released, so the state shows what
    // the slot settled on while playing.
    if (savedAfter != nullptr)
        *savedAfter = pluginStateOf (*instance);
    instance->releaseResources();
    return out;
}

// The largest absolute difference of any sample. The sizes are taken from `a`, so `b` must have at
// least as many channels and samples.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    auto largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}

struct BadFile
{
    const char* what;
    std::function<juce::File (const juce::File& folder)> make;
};

// Writes a 64-sample mono impulse. JUCE stores 32-bit WAV data as floats, so a peak far above 1 is
// kept instead of clipped. The old file goes first because FileOutputStream appends to an existing
// one, and the writer completes the file when it is destroyed on return.
void writeFloatWav (const juce::File& file, float peak)
{
    juce::AudioBuffer<float> ir (1, 64);
    ir.clear();
    ir.setSample (0, 0, peak);
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
}

const BadFile badFiles[] = {
    { "a 0-byte file", [] (const juce::File& folder)
      {
          const auto file = folder.getChildFile ("empty.wav");
          file.create();
          return file;
      } },
    { "a text file named .wav", [] (const juce::File& folder)
      {
          const auto file = folder.getChildFile ("notes.wav");
          file.replaceWithText ("a list of cabinets\n");
          return file;
      } },
    { "a FIFO named x.wav", [] (const juce::File& folder)
      {
          // Opening a FIFO to read normally blocks until something opens it to write, so a loader
          // that just opened this path would hang. In the second order's round the FIFO is already
          // there: mkfifo then fails and the same one is used again.
          const auto file = folder.getChildFile ("x.wav");
          ::mkfifo (file.getFullPathName().toRawUTF8(), 0644);
          return file;
      } },
    { "a float WAV with samples of a million", [] (const juce::File& folder)
      {
          // The file itself is well formed and decodes, so it has to be turned down for its sample
          // values: a million is 120 dB above full scale.
          const auto file = folder.getChildFile ("loud.wav");
          writeFloatWav (file, 1.0e6f);
          return file;
      } },
};
} // namespace

TEST (HostedUnusableIR, AReopenedProjectPlaysTheSavedStockCabinetInPlaceOfAFileItCannotUse)
{
    UserIRFiles files;
    for (const auto order : { Order::restoreThenPrepare, Order::prepareThenRestore })
    {
        // Both references are rendered in the same order as the case under test, so a difference
        // between the two orders cannot be mistaken for an effect of the bad file.
        const auto stockCabinet = reopenAndRender (stateWithB ({}), order);
        const auto rawAmp = reopenAndRender (stateWithB ({}, true), order);
        ASSERT_GT (largestDifference (stockCabinet, rawAmp), 0.01f) << "the cabinet must be audible for the test to mean anything";

        for (const auto& bad : badFiles)
        {
            SCOPED_TRACE (std::string (bad.what) + ", " + nameOf (order));
            const auto file = bad.make (files.folder());
            juce::MemoryBlock savedAgain;
            const auto reopened = reopenAndRender (stateWithB (file.getFullPathName()), order, &savedAgain);
            // Exactly zero: the bad file may leave no trace in the sound, not even a quiet one.
            EXPECT_EQ (largestDifference (reopened, stockCabinet), 0.0f);
            EXPECT_EQ (rootOf (savedAgain)->getStringAttribute ("irBPath"), "") << "as for a missing file";
        }
    }
}

TEST (HostedUnusableIR, AReopenedProjectWhoseFileWentBadPlaysTheCopySavedWithIt)
{
    for (const auto order : { Order::restoreThenPrepare, Order::prepareThenRestore })
    {
        SCOPED_TRACE (nameOf (order));
        // Made anew for each order, because the WAV is overwritten with text further down.
        UserIRFiles files;
        juce::MemoryBlock project;
        // The project used below is the one saved after this render, when the file had been
        // loaded. The state that goes in has a path but no copy.
        const auto withFile = reopenAndRender (stateWithB (files.wav44k().getFullPathName()), order, &project);
        ASSERT_NE (rootOf (project)->getChildByName ("EMBEDDED_IR"), nullptr);
        const auto stockCabinet = reopenAndRender (stateWithB ({}), order);
        ASSERT_GT (largestDifference (withFile, stockCabinet), 0.01f) << "the user file must sound different";

        // The path still exists, so a check for a missing file would not notice. The loader has to
        // fail on the content and then turn to the copy.
        files.wav44k().replaceWithText ("the disk sector went bad");
        juce::MemoryBlock savedAgain;
        const auto reopened = reopenAndRender (project, order, &savedAgain);
        EXPECT_EQ (largestDifference (reopened, withFile), 0.0f);
        // With a copy to play the path is kept, unlike in the test above, where falling back to
        // the stock cabinet empties it.
        EXPECT_EQ (rootOf (savedAgain)->getStringAttribute ("irBPath"), files.wav44k().getFullPathName())
            << "the project keeps its file and copy";
        EXPECT_NE (rootOf (savedAgain)->getChildByName ("EMBEDDED_IR"), nullptr);
    }
}
