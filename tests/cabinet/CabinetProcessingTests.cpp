// The audio side of the cabinet: blend, phase flip, bypass, engine crossfades, chunking of
// long host blocks, dry pass-through of empty slots, and exactness of the convolution.
#include "support/LoaderHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
// The gains differ, so a swap of the slots would show, and they are powers of two, so float holds
// them and their even mix (0.375) exactly.
constexpr float gainA = 0.5f, gainB = 0.25f;

// Slot A scales by 0.5 and slot B by 0.25, so every output sample shows the mix exactly.
void loadScalingIRs (LoaderHarness& h)
{
    h.loadFile (Slot::A, "a", { impulse (gainA) });
    h.loadFile (Slot::B, "b", { impulse (gainB) });
}

// Slot A plays a unit impulse, then a new IR scaling by `newGain` is built and waits to be
// claimed: the next block starts the crossfade.
void queueCrossfadeFromUnitGain (LoaderHarness& h, float newGain)
{
    // The order matters: the 512 samples make the old IR the one that is playing before the new
    // one is requested. No audio runs after the last settle, so sample 0 of the caller's next run
    // is the first sample of the fade.
    h.loadFile (Slot::A, "old", { impulse (1.0f) });
    h.loadFile (Slot::B, "b", { impulse (gainB) });
    h.prepare();
    h.settle();
    h.runConstant (512);
    h.loadFile (Slot::A, "new", { impulse (newGain) });
    h.settle();
}

// Reference result summed in double straight from the definition. Input before x[0] counts as
// silence, which is why k stops at i, and the tail beyond n samples is dropped.
std::vector<double> directConvolution (const float* x, int n, const std::vector<float>& ir)
{
    std::vector<double> y ((size_t) n, 0.0);
    for (int i = 0; i < n; ++i)
        for (size_t k = 0; k < ir.size() && k <= (size_t) i; ++k)
            y[(size_t) i] += (double) ir[k] * x[i - (int) k];
    return y;
}
} // namespace

TEST (CabinetProcessing, BlendIsLinearFromAAloneToBAlone)
{
    // Expected outputs for a constant input of 1: 0.5 for A alone, 0.25 for B alone, and 0.25 +
    // 0.125 = 0.375 halfway.
    const std::pair<float, float> cases[] { { 0.0f, gainA }, { 1.0f, gainB }, { 0.5f, 0.5f * gainA + 0.5f * gainB } };
    for (const auto& [blend, expected] : cases)
    {
        LoaderHarness h;
        loadScalingIRs (h);
        // Set before prepare and checked from sample 0, so the mix has to start at its target
        // rather than ramp towards it.
        h.loader.setBlend (blend);
        h.prepare();
        h.settle();
        const auto out = h.runConstant (1024);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
                ASSERT_NEAR (out.getSample (ch, i), expected, 1e-6) << "blend " << blend << " sample " << i;
    }
}

TEST (CabinetProcessing, PhaseFlipMovesBThroughZeroOver15ms)
{
    LoaderHarness h;
    loadScalingIRs (h);
    h.loader.setBlend (1.0f);
    h.prepare();
    h.settle();
    // Plays B with its normal sign first, so that the flip below starts from a running signal and
    // has to ramp.
    h.runConstant (512);

    h.loader.setPhaseInvertB (true);
    const auto out = h.runConstant (1024);
    const int rampLength = 720;   // 15 ms at 48 kHz
    for (int i = 0; i < 1024; ++i)
    {
        // The sign falls in a straight line and has already moved one step at sample 0: 1 - 2/720
        // = 0.997 there, 0 at sample 359 and -1 at sample 719, where it stays.
        const auto sign = i < rampLength ? 1.0f - 2.0f * (float) (i + 1) / rampLength : -1.0f;
        ASSERT_NEAR (out.getSample (0, i), gainB * sign, 1e-5) << "sample " << i;
    }
    EXPECT_NEAR (out.getSample (0, rampLength / 2 - 1), 0.0f, 1e-6);
}

TEST (CabinetProcessing, BypassGivesTheDryInputSampleForSampleAfter20ms)
{
    LoaderHarness h;
    // The impulses sit at samples 3 and 7, so the wet signal is delayed as well as scaled and
    // cannot pass for the dry one.
    h.loadFile (Slot::A, "a", { impulse (0.7f, 3) });
    h.loadFile (Slot::B, "b", { impulse (-0.3f, 7) });
    h.loader.setBlend (0.3f);
    h.prepare();
    h.settle();
    h.run (noiseSignal (2, 512, 7));

    h.loader.setCabBypass (true);
    const auto in = noiseSignal (2, 2048, 8);
    const auto out = h.run (in);
    // From sample 960 (20 ms at 48 kHz) the comparison is exact, without a tolerance: even a tiny
    // remainder of the wet signal would fail it.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 960; i < 2048; ++i)
            ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i)) << "sample " << i;
    EXPECT_NE (out.getSample (0, 100), in.getSample (0, 100)) << "the bypass ramps, it does not jump";
}

TEST (CabinetProcessing, ANewIRCrossfadesOver20msWithMirroredWeightsBetweenEqualGainAndEqualPower)
{
    // Old +1, new -1: the output is the outgoing weight less the incoming one.
    LoaderHarness h;
    queueCrossfadeFromUnitGain (h, -1.0f);
    const auto out = h.runConstant (1536, 1.0f, 512);
    EXPECT_NEAR (out.getSample (0, 0), 1.0f, 1e-6);
    for (int i = 1; i < 960; ++i)
    {
        // At each step the old weight falls or the new one rises, so the output must drop
        // strictly. Mirrored weights make sample i the negative of sample 960 - i; at i = 480 that
        // pins the output to zero.
        ASSERT_LT (out.getSample (0, i), out.getSample (0, i - 1)) << "sample " << i;
        ASSERT_NEAR (out.getSample (0, i), -out.getSample (0, 960 - i), 1e-5) << "the fade in mirrors the fade out, sample " << i;
    }
    for (int i = 960; i < 1536; ++i)
        ASSERT_NEAR (out.getSample (0, i), -1.0f, 1e-6) << "sample " << i;

    // With the new IR silent only the old one shows: halfway its weight lies just above
    // equal gain's 0.5 and well below equal power's 0.707.
    LoaderHarness g;
    queueCrossfadeFromUnitGain (g, 0.0f);
    // 481 samples are run so that the last, index 480, is the middle of the 960-sample fade. The
    // new IR adds nothing, so the value read is the old IR's weight itself.
    const auto halfway = g.runConstant (481).getSample (0, 480);
    EXPECT_GT (halfway, 0.52f);
    EXPECT_LT (halfway, 0.55f);
}

TEST (CabinetProcessing, AResetOrRePrepareFinishesACrossfadeAtOnce)
{
    // The third name contains both words, so both branches below run for it, reset before prepare.
    for (const auto* step : { "reset", "prepare", "reset and prepare" })
    {
        SCOPED_TRACE (step);
        LoaderHarness h;
        queueCrossfadeFromUnitGain (h, 0.5f);
        // Had the fade from 1.0 to 0.5 already ended, this would read 0.5 and the rest of the test
        // would prove nothing.
        EXPECT_GT (h.runConstant (200).getSample (0, 199), 0.6f) << "the crossfade is under way";

        if (juce::String (step).contains ("reset"))
            h.loader.reset();
        if (juce::String (step).contains ("prepare"))
            h.prepare();

        // The 960-sample fade had about 760 samples left, so a fade that merely carried on would
        // show in this run.
        const auto out = h.runConstant (1024);
        float worst = 0.0f;
        for (int i = 0; i < 1024; ++i)
            worst = juce::jmax (worst, std::abs (out.getSample (0, i) - 0.5f));
        EXPECT_LT (worst, 1e-6f) << "only the new IR plays, from the first sample";
    }
}

TEST (CabinetProcessing, FirstIRAfterARateChangeSwitchesWithoutAFade)
{
    LoaderHarness h;
    // At 48 kHz this 44.1 kHz file needs its rate converted; after the change to 44.1 kHz it plays
    // at its own rate, where the impulse scales by exactly gainA.
    h.loadFile (Slot::A, "a", { impulse (gainA) }, 44100);
    h.loader.requestStockIR (Slot::B, 0);
    h.prepare (48000.0);
    h.settle();
    h.runConstant (512);

    h.prepare (44100.0);
    h.settle();
    // Checked from sample 0: a fade from the dry signal or from the engine of the former rate
    // would miss gainA in the first samples.
    const auto out = h.runConstant (512);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (out.getSample (0, i), gainA, 1e-6) << "sample " << i;
}

TEST (CabinetProcessing, LongHostBlocksRunInChunksWithRampsAndFadesCarriedAcross)
{
    auto render = [] (int hostBlock)
    {
        LoaderHarness h;
        h.loadFile (Slot::A, "a", { std::vector<float> { 0.5f, -0.2f, 0.1f } });
        h.loadFile (Slot::B, "b", { impulse (gainB, 2) });
        h.prepare (48000.0, 512);
        h.settle();
        h.runConstant (512);
        h.loadFile (Slot::A, "c", { impulse (-0.4f, 1) });
        h.settle();
        // The new IR, the blend and the phase flip are all pending when the run begins, so all
        // three transitions start at its first sample whatever the block size. The 960-sample fade
        // then spans the chunk border at 512.
        h.loader.setBlend (0.8f);
        h.loader.setPhaseInvertB (true);
        return h.run (noiseSignal (2, 3000, 3), hostBlock);
    };

    const auto whole = render (1000);   // chunks of 512 and 488
    const auto pieces = render (100);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (whole.getSample (ch, i), pieces.getSample (ch, i), 1e-6) << "sample " << i;
}

TEST (CabinetProcessing, ASlotWithoutAnIRPassesTheDrySignal)
{
    // B's first file is still being read (a slow share) when audio starts: until it is built
    // the slot has no IR at all.
    LoaderHarness h;
    // The file reader below waits on this event, which keeps B's load pending for as long as the
    // test needs.
    juce::WaitableEvent shareAnswers;
    h.loader.setFileAccess ({ [&shareAnswers] (const juce::String& path)
                              {
                                  if (path.endsWith ("slow.wav"))
                                      shareAnswers.wait (10000);
                                  return readUserIRFile (path);
                              },
                              20000 });
    h.loadFile (Slot::A, "a", { impulse (gainA) });
    h.loadFile (Slot::B, "slow", { impulse (gainB) });
    h.loader.setBlend (0.5f);
    h.prepare();
    // Waits for A alone, because B cannot finish before the event is signalled.
    while (h.loader.isLoading (Slot::A))
        juce::Thread::sleep (1);

    const auto in = noiseSignal (2, 1024, 5);
    const auto out = h.run (in);
    // Read before the signal, since B may finish at any moment after it. The signal in turn comes
    // before the assertion, whose early return would otherwise leave the reader waiting.
    const auto bStillReading = h.loader.isLoading (Slot::B);
    shareAnswers.signal();
    ASSERT_TRUE (bStillReading);
    // Half of A's 0.5 plus half of the dry signal for the empty slot B: 0.25 + 0.5 = 0.75 times
    // the input.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR (out.getSample (ch, i), 0.5f * gainA * in.getSample (ch, i) + 0.5f * in.getSample (ch, i), 1e-6);
    // The reader holds a reference to shareAnswers, which is declared after h and therefore
    // destroyed before it, so the load has to finish here.
    h.settle();
}

TEST (CabinetProcessing, ProcessBeforePrepareLeavesTheBlockUnchanged)
{
    LoaderHarness h;
    loadScalingIRs (h);
    const auto in = noiseSignal (2, 300, 9);
    const auto out = h.run (in);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (out.getSample (1, i), in.getSample (1, i));
}

TEST (CabinetProcessing, ConvolutionEqualsDirectFormPerChannel)
{
    juce::Random random (11);
    // Each channel gets its own random taps, so swapped or shared channels would show. At tap 3000
    // the decay has reached about exp(-5), or 0.7 percent.
    std::vector<std::vector<float>> ir (2, std::vector<float> (3000));
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t k = 0; k < 3000; ++k)
            ir[ch][k] = (random.nextFloat() - 0.5f) * std::exp (-(float) k / 600.0f);

    LoaderHarness h;
    h.loadFile (Slot::A, "stereo", ir);
    h.loader.requestStockIR (Slot::B, 0);
    h.prepare (48000.0, 512);
    h.settle();

    const auto in = noiseSignal (2, 6000, 12);
    // Blocks of 333 do not line up with the 512 that prepare was given. The input is twice as long
    // as the IR, so the later outputs depend on all 3000 taps.
    const auto out = h.run (in, 333);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto expected = directConvolution (in.getReadPointer (ch), 6000, ir[(size_t) ch]);
        for (int i = 0; i < 6000; ++i)
            ASSERT_NEAR (out.getSample (ch, i), expected[(size_t) i], 2e-4) << "channel " << ch << " sample " << i;
    }
}

TEST (CabinetProcessing, MonoHostUsesOneChannelAndExtraChannelsStayUntouched)
{
    LoaderHarness h;
    h.loadFile (Slot::A, "stereo", { impulse (0.5f), impulse (-0.9f) });
    h.loader.requestStockIR (Slot::B, 0);
    // Prepared for one channel but run with three. Only the IR's first channel may count:
    // averaging the two would give -0.2 instead of 0.5.
    h.prepare (48000.0, 512, 1);
    h.settle();

    const auto in = noiseSignal (3, 600, 4);
    const auto out = h.run (in);
    for (int i = 0; i < 600; ++i)
    {
        ASSERT_NEAR (out.getSample (0, i), 0.5f * in.getSample (0, i), 1e-6);
        ASSERT_EQ (out.getSample (1, i), in.getSample (1, i));
        ASSERT_EQ (out.getSample (2, i), in.getSample (2, i));
    }
}
