// An offline bounce of a project whose IR sits on a share that stopped answering: the
// render goes on once the read is given up, with the saved stock cabinet, and deleting the
// processor while the read is still stuck returns at once. The share is a FIFO opened
// without O_NONBLOCK, which blocks in open() as a dead network mount does.

#include "SavedStateBytes.h"

#include "dsp/files/AbandonableRead.h"
#include "plugin/CleanAmpProcessor.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace state_test;

namespace
{
double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// Renders a quiet sine in blocks of at most 512 samples, as a host would. For 48000 samples that
// is 93 full blocks and a last one of 384.
juce::AudioBuffer<float> bounce (CleanAmpProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, 0.3f * std::sin (0.02f * (float) i));
    juce::MidiBuffer midi;
    for (int start = 0; start < numSamples; start += 512)
    {
        // Refers to the channels of `audio` without copying them, so the processor's output
        // replaces the input in place.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (512, numSamples - start));
        processor.processBlock (block, midi);
    }
    return audio;
}

// Starts from a new processor's defaults, so two states made here differ only in the path. An
// empty path leaves slot B to its stock choice.
juce::MemoryBlock stateNaming (const juce::String& irBPath)
{
    CleanAmpProcessor saving;
    auto xml = saving.createStateXml();
    xml->setAttribute ("irBPath", irBPath);
    xml->getChildByAttribute ("id", "ir_blend")->setAttribute ("value", 1.0);
    return wrapText (xml->toString (juce::XmlElement::TextFormat().singleLine()));
}
} // namespace

TEST (StuckIRRead, AnOfflineBounceGoesOnWithTheStockCabinetAndTheProcessorIsDeletedAtOnce)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-share-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto fifo = folder.getChildFile ("x.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto stuckPath = fifo.getFullPathName();

    auto processor = std::make_unique<CleanAmpProcessor>();
    // Set before the state is restored, so that the restore already reads through this function.
    // The path is captured by value because a stuck read can outlive the processor and this call.
    processor->getIRLoader().setFileAccess ({ [stuckPath] (const juce::String& path)
                                              {
                                                  if (path != stuckPath)
                                                      return amp_dsp::readUserIRFile (path);
                                                  // Blocks until somebody opens the write end, which
                                                  // nobody does before the loop at the end of the
                                                  // test.
                                                  const auto fd = ::open (stuckPath.toRawUTF8(), O_RDONLY);
                                                  if (fd >= 0)
                                                      ::close (fd);
                                                  return amp_dsp::UserIRFileBytes { {}, "unreadable (the share went away)" };
                                              },
                                              500 });
    processor->setNonRealtime (true);
    const auto state = stateNaming (stuckPath);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    processor->prepareToPlay (48000.0, 512);

    const auto rendering = std::chrono::steady_clock::now();
    const auto out = bounce (*processor, 48000);
    const auto renderMs = millisecondsSince (rendering);
    // The limit covers all 94 blocks together, about 53 ms each, so a long wait repeated in every
    // block would exceed it.
    EXPECT_LT (renderMs, 5000.0) << "one given-up read, not a wait per block";
    EXPECT_EQ (processor->getIRLoader().getSourceNote (amp_dsp::DualIRLoader::Slot::B).problem, "could not be read in time");

    // Goes through the same calls in the same order as the first processor, with an empty path
    // instead of the stuck one. That is what allows the outputs to be compared for exact equality.
    CleanAmpProcessor reference;
    reference.setNonRealtime (true);
    const auto stockState = stateNaming ({});
    reference.setStateInformation (stockState.getData(), (int) stockState.getSize());
    reference.prepareToPlay (48000.0, 512);
    const auto expected = bounce (reference, 48000);
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), expected.getSample (0, i)) << "sample " << i << ": the saved stock cabinet plays";

    // A second stuck read is under way when the processor goes.
    processor->getIRLoader().requestFileIR (amp_dsp::DualIRLoader::Slot::A, fifo);
    const auto waiting = std::chrono::steady_clock::now();
    // The first read is still blocked in open(), so a count of 2 means the second has started too.
    // The time limit keeps the test from hanging if it never does.
    while (amp_dsp::abandonableRunsInProgress() < 2 && millisecondsSince (waiting) < 10000.0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const auto deleting = std::chrono::steady_clock::now();
    processor.reset();
    EXPECT_LT (millisecondsSince (deleting), 1000.0);

    // Opening the write end without blocking succeeds only while a reader has the FIFO open or is
    // waiting in open(), and it lets that reader go on. It is repeated until no read is left, and
    // before the folder is deleted: once the name is gone, a blocked reader could no longer be
    // reached through it.
    while (amp_dsp::abandonableRunsInProgress() > 0 && millisecondsSince (deleting) < 10000.0)
    {
        const auto fd = ::open (stuckPath.toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    EXPECT_EQ (amp_dsp::abandonableRunsInProgress(), 0);
    folder.deleteRecursively();
}
