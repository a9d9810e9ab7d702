// The loader's request protocol: names and paths, what the worker builds and when, the
// offline wait, and shutdown.
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRResampler.h"
#include "support/LoaderHarness.h"

#include <gtest/gtest.h>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
// Copies the first channel out of the decoded buffer, which is destroyed when the function
// returns.
std::vector<float> stockSamples (int index)
{
    LoadedIR ir;
    EXPECT_TRUE (loadIRBuffer ({ true, false, index, {} }, ir));
    return { ir.buffer.getReadPointer (0), ir.buffer.getReadPointer (0) + ir.buffer.getNumSamples() };
}

// The response of slot A (blend 0) to a unit impulse.
std::vector<float> impulseResponseOfA (LoaderHarness& h, int numSamples)
{
    // Both input channels get the impulse, but only the left output is read. Anything still
    // ringing or crossfading from earlier audio would be added to the result, so callers settle
    // the slot first.
    auto in = constantSignal (2, numSamples, 0.0f);
    in.setSample (0, 0, 1.0f);
    in.setSample (1, 0, 1.0f);
    const auto out = h.run (in);
    return { out.getReadPointer (0), out.getReadPointer (0) + numSamples };
}

// Compares as many samples as were expected, so the actual response must be at least that long. A
// failed ASSERT leaves this helper only, and the calling test carries on.
void expectResponse (const std::vector<float>& actual, const std::vector<float>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (actual[i], expected[i], 1e-4) << "sample " << i;
}

// One channel with alternating signs: the magnitudes add up to about 1500, but neighbours nearly
// cancel, so the sum stays near zero.
std::vector<std::vector<float>> longDecay (int numSamples)
{
    std::vector<float> ir ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        ir[(size_t) i] = 0.5f * std::exp ((float) -i / 3000.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
    return { ir };
}
} // namespace

TEST (LoaderRequests, NamesAndPathsFollowTheRequestsAtOnce)
{
    LoaderHarness h;
    auto& loader = h.loader;
    EXPECT_EQ (loader.getDisplayName (Slot::A), "Loading...");
    EXPECT_EQ (loader.getIRSampleRate (Slot::B), 48000);

    loader.requestStockIR (Slot::B, 2);
    EXPECT_EQ (loader.getDisplayName (Slot::B), "4x12 Closed Heavy");
    // Index 5 is outside the table, so the name shown is that of cabinet 0, the one the decoder
    // falls back to.
    loader.requestStockIR (Slot::A, 5);
    EXPECT_EQ (loader.getDisplayName (Slot::A), "1x12 Open Ceramic");
    EXPECT_EQ (loader.getFilePath (Slot::A), "");

    // The name has a dot of its own, and the display name must keep the part after it.
    const auto file = h.irFile ("My Cab.v2", { impulse (0.5f) });
    loader.requestFileIR (Slot::A, file);
    EXPECT_EQ (loader.getDisplayName (Slot::A), "My Cab.v2");
    EXPECT_EQ (loader.getFilePath (Slot::A), file.getFullPathName());

    loader.requestFileIR (Slot::A, h.folder.file ("missing.wav"));
    loader.requestFileIR (Slot::A, h.folder.dir);
    EXPECT_EQ (loader.getFilePath (Slot::A), file.getFullPathName()) << "a path that is not a file changes nothing";

    loader.requestStockIR (Slot::A, 1);
    EXPECT_EQ (loader.getFilePath (Slot::A), "");
}

TEST (LoaderRequests, AChosenFileThatCannotBeUsedLeavesTheSlotWithWhatItPlaysAndSaysWhy)
{
    LoaderHarness h;
    // File and engine both run at 44100 Hz, so the impulse is not resampled and its 0.5 can be
    // checked closely at the end.
    h.loadFile (Slot::A, "first", { impulse (0.5f) }, 44100);
    h.loader.requestStockIR (Slot::B, 0);
    h.prepare (44100.0);
    h.settle();
    h.runConstant (512);
    EXPECT_EQ (h.loader.getIRSampleRate (Slot::A), 44100);

    const auto broken = writeFile (h.folder.file ("broken.wav"), { 'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v' });
    // Taken before the bad request, so the later comparison shows that the slot still holds the
    // same copy and not a newly built equal one.
    const auto firstCopy = h.loader.getEmbeddedIR (Slot::A);
    ASSERT_NE (firstCopy, nullptr);
    h.loader.requestFileIR (Slot::A, broken);
    h.settle();
    EXPECT_EQ (h.loader.getDisplayName (Slot::A), "first");
    EXPECT_EQ (h.loader.getFilePath (Slot::A), h.folder.file ("first.wav").getFullPathName());
    EXPECT_EQ (h.loader.getEmbeddedIR (Slot::A), firstCopy) << "a save keeps what plays";
    EXPECT_EQ (h.loader.getIRSampleRate (Slot::A), 44100);
    const auto note = h.loader.getSourceNote (Slot::A);
    // The note describes two things at once: the name and problem belong to the file that failed,
    // the origin to the IR still playing.
    EXPECT_EQ (note.fileName, "broken.wav");
    EXPECT_EQ (note.problem, "unreadable (not a WAV file)");
    EXPECT_EQ (note.origin, IRSourceOrigin::userFile) << "what plays";
    EXPECT_NEAR (h.runConstant (512).getSample (0, 511), 0.5f, 1e-6);
}

TEST (LoaderRequests, IRSampleRateIsTheSourcesOwnAfterConversion)
{
    LoaderHarness h;
    h.loadFile (Slot::A, "at44k", { impulse (0.5f, 0, 100) }, 44100);
    // Nothing has been built yet, so the slot still reports its initial 48000. After prepare it
    // reports the file's 44100, although the IR playing was converted to 48000.
    EXPECT_EQ (h.loader.getIRSampleRate (Slot::A), 48000);
    h.prepare (48000.0);
    h.settle();
    EXPECT_EQ (h.loader.getIRSampleRate (Slot::A), 44100);
}

TEST (LoaderRequests, NothingLoadsBeforeTheFirstPrepareThenTheLatestRequestsAreBuiltAtItsRate)
{
    LoaderHarness h;
    h.loader.requestStockIR (Slot::A, 1);
    h.loader.requestStockIR (Slot::A, 0);
    h.loader.requestStockIR (Slot::B, 1);
    EXPECT_FALSE (h.loader.waitForPendingLoads (1000)) << "before prepare nothing can be built, so the wait gives up at once";
    // Gives the worker time to build something if it wrongly started before prepare. The block
    // processed next must then come out unchanged.
    juce::Thread::sleep (80);

    auto block = noiseSignal (2, 256);
    const auto before = block;
    juce::dsp::AudioBlock<float> view (block);
    h.loader.process (view);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (block.getSample (0, i), before.getSample (0, i));

    h.prepare (48000.0);
    h.settle();
    expectResponse (impulseResponseOfA (h, 2048), stockSamples (0));
}

TEST (LoaderRequests, RequestsInQuickSuccessionWhileBusyBuildOnlyTheLast)
{
    LoaderHarness h;
    h.loader.requestStockIR (Slot::B, 0);
    h.prepare (48000.0);
    h.loadFile (Slot::A, "slow", longDecay (44100), 44100);   // two seconds to resample
    // Lets the worker get into the slow build, so the three stock requests arrive while it is
    // busy.
    juce::Thread::sleep (20);
    for (int index : { 1, 0, 2 })
        h.loader.requestStockIR (Slot::A, index);
    h.settle();
    EXPECT_EQ (h.loader.getDisplayName (Slot::A), "4x12 Closed Heavy");
    // The rate belongs to the last request's source, not to the 44100 Hz file that was built
    // before it.
    EXPECT_EQ (h.loader.getIRSampleRate (Slot::A), 48000);
    h.runConstant (512, 0.0f);   // claims "slow", then the next claim crossfades to the last
    h.settle();
    // Runs silence through the second crossfade and lets the old IR's tail die away, so the
    // impulse measures the new cabinet alone.
    h.runConstant (2048, 0.0f);
    expectResponse (impulseResponseOfA (h, 2048), stockSamples (2));
}

TEST (LoaderRequests, PrepareReloadsOnlyWhenTheRateChanges)
{
    LoaderHarness h;
    h.loader.requestStockIR (Slot::A, 0);
    h.loader.requestStockIR (Slot::B, 1);
    h.prepare (48000.0, 512);
    h.settle();

    // The rate moves by 0.4 Hz and the block size from 512 to 128. Neither may queue a reload, and
    // the slot must still play cabinet 0.
    h.prepare (48000.4, 128);
    EXPECT_TRUE (h.loader.waitForPendingLoads (0)) << "same rate: nothing queued";
    expectResponse (impulseResponseOfA (h, 2048), stockSamples (0));

    h.prepare (44100.0, 128);
    EXPECT_FALSE (h.loader.waitForPendingLoads (0)) << "new rate: both sources queued again";
    h.settle();
}

TEST (LoaderRequests, OfflineWaitMakesTheFirstProcessedSampleUseTheNewIR)
{
    LoaderHarness h;
    const auto file = h.irFile ("big", longDecay (44100), 44100);
    h.loader.requestFileIR (Slot::A, file);
    h.loader.requestStockIR (Slot::B, 0);
    h.prepare();
    EXPECT_FALSE (h.loader.waitForPendingLoads (0)) << "a build is under way";
    // No audio runs between this wait and the impulse, so its very first sample has to go through
    // the finished IR with no crossfade from an earlier state.
    ASSERT_TRUE (h.loader.waitForPendingLoads (20000));

    LoadedIR decoded;
    ASSERT_TRUE (loadIRBuffer ({ true, true, 0, file.getFullPathName() }, decoded));
    // The expected samples come from the same decoder and resampler, so this test checks what the
    // loader delivers and when, not the conversion itself.
    const auto expected = resampleIR (decoded.buffer, 44100.0, 48000.0);
    const auto actual = impulseResponseOfA (h, 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (actual[(size_t) i], expected.getSample (0, i), 1e-4) << "sample " << i;
}

TEST (LoaderRequests, DestroyingWhileTheWorkerWaitsOnACrossfadeIsPrompt)
{
    // Held by pointer so that destruction happens at reset and can be timed. The worker is waiting
    // at that moment, and a destructor that sat out the wait would exceed the limit, since no more
    // audio comes to end the crossfade.
    auto h = std::make_unique<LoaderHarness>();
    h->startCrossfadeWithARequestWaiting();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    h.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
}

TEST (LoaderRequests, ARequestDuringACrossfadeIsBuiltAfterIt)
{
    LoaderHarness h;
    h.startCrossfadeWithARequestWaiting();
    h.runConstant (960);                                  // the first crossfade ends
    h.settle();
    // One run shows the whole change: the first sample still has the second IR's 0.25, and by
    // sample 2047 the crossfade has reached the third IR's 0.125.
    const auto out = h.runConstant (2048);
    EXPECT_NEAR (out.getSample (0, 0), 0.25f, 1e-5) << "the second IR is playing when the third arrives";
    EXPECT_NEAR (out.getSample (0, 2047), 0.125f, 1e-5);
}
