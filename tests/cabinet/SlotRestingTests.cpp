// A slot whose output is multiplied by zero rests and is brought up to date when it is
// needed again: the output is that of a loader whose slots always run, within float
// rounding, whatever the blend, bypass, phase flip, IR changes and block sizes do.
#include "dsp/cabinet/loader/SlotResting.h"
#include "support/LoaderHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
// The decay runs from 1 at the first sample to about exp(-3), or 0.05, at the last, whatever the
// length. The end of the IR is therefore still loud enough for a lost tail to show in the
// comparison. The seed fixes the noise, so a repeated call gives the same IR.
std::vector<float> decayingNoise (int length, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> ir ((size_t) length);
    for (int k = 0; k < length; ++k)
        ir[(size_t) k] = (random.nextFloat() - 0.5f) * std::exp (-3.0f * (float) k / (float) length);
    return ir;
}

/** The same requests, settings and audio go to a loader that rests silent slots and to one
    whose slots always run; `play` returns both outputs. */
struct RestingAndRunning
{
    // The two loaders differ in one setting, made in the constructor. Anything else a scenario
    // changes has to reach both, or the comparison at the end measures the difference in settings
    // instead of the resting.
    LoaderHarness resting, running;
    int preparedBlock, hostBlock;
    juce::AudioBuffer<float> restingOut, runningOut;
    // Counts the calls of play() and seeds their noise: the first call uses 100, the next 101.
    // Each stretch of audio is thus new, and a slot that wakes with stale input history cannot
    // match by chance.
    int played = 0;

    RestingAndRunning (int prepared, int host) : preparedBlock (prepared), hostBlock (host)
    {
        running.loader.setRestsSilentSlots (false);
    }

    // The action runs twice, first on the resting loader, so it should depend on nothing but the
    // harness it is given.
    void both (const std::function<void (LoaderHarness&)>& action)
    {
        action (resting);
        action (running);
    }

    void load (Slot slot, const juce::String& name, const std::vector<std::vector<float>>& ir)
    {
        both ([&] (LoaderHarness& h) { h.loadFile (slot, name, ir); });
    }

    // Called by the scenario itself, not the constructor, so that IRs and settings can be put in
    // place before prepare. The outputs are set to two channels of no samples, which append() then
    // grows.
    void start()
    {
        both ([this] (LoaderHarness& h) { h.prepare (48000.0, preparedBlock); });
        settle();
        restingOut.setSize (2, 0);
        runningOut.setSize (2, 0);
    }

    void settle()
    {
        both ([] (LoaderHarness& h) { h.settle(); });
    }

    // Makes the input once and gives the same buffer to both loaders. At 48 kHz, 0.3 seconds is
    // 14400 samples, so a slot with a 2048-sample IR has long passed its tail by the end.
    void play (double seconds)
    {
        const auto length = (int) (seconds * 48000.0);
        const auto in = noiseSignal (2, length, 100 + played++);
        append (restingOut, resting.run (in, hostBlock));
        append (runningOut, running.run (in, hostBlock));
    }

    // The old length is read before the resize because it is where the new part begins. The `true`
    // keeps the existing samples; without it the earlier stretches would be lost and just the last
    // one compared.
    static void append (juce::AudioBuffer<float>& all, const juce::AudioBuffer<float>& part)
    {
        const auto start = all.getNumSamples();
        all.setSize (2, start + part.getNumSamples(), true);
        for (int ch = 0; ch < 2; ++ch)
            all.copyFrom (ch, start, part, ch, 0, part.getNumSamples());
    }
};

// `run` receives a fresh pair that is built but not yet prepared, and must call start() before it
// plays. `name` appears in the failure message.
struct Scenario
{
    const char* name;
    std::function<void (RestingAndRunning&)> run;
};

// Different seeds and lengths keep the slots distinguishable: output from the wrong slot's IR
// would not match.
const std::vector<float> irA = decayingNoise (2048, 1), irB = decayingNoise (2000, 2);

void loadAB (RestingAndRunning& t)
{
    t.load (Slot::A, "a", { irA });
    t.load (Slot::B, "b", { irB });
}
} // namespace

TEST (SlotResting, OutputEqualsSlotsThatAlwaysRun)
{
    const Scenario scenarios[] = {
        { "blend 0 held, then moved to 0.5 and to 1",
          [] (RestingAndRunning& t)
          {
              loadAB (t);
              t.start();
              t.play (0.3);
              // No blend has been set yet, so this also relies on a loader starting at blend 0,
              // where B is the silent slot.
              EXPECT_TRUE (t.resting.loader.isResting (Slot::B));
              EXPECT_FALSE (t.resting.loader.isResting (Slot::A));
              // B becomes audible here after 14400 samples of rest. Its output has to contain the
              // tail of input that arrived while it rested, which is what the running loader
              // provides for comparison.
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.5f); });
              t.play (0.1);
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (1.0f); });
              t.play (0.2);
              EXPECT_TRUE (t.resting.loader.isResting (Slot::A));
          } },
        { "blend 1 held, then back to 0",
          [] (RestingAndRunning& t)
          {
              loadAB (t);
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (1.0f); });
              t.start();
              t.play (0.3);
              EXPECT_TRUE (t.resting.loader.isResting (Slot::A));
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.0f); });
              t.play (0.2);
          } },
        { "bypass on, then off, at blend 0.5",
          [] (RestingAndRunning& t)
          {
              loadAB (t);
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.5f); });
              t.start();
              t.play (0.1);
              // At blend 0.5 neither slot is silenced by the blend, so the bypass alone must be
              // what puts both to rest.
              t.both ([] (LoaderHarness& h) { h.loader.setCabBypass (true); });
              t.play (0.3);
              EXPECT_TRUE (t.resting.loader.isResting (Slot::A) && t.resting.loader.isResting (Slot::B));
              t.both ([] (LoaderHarness& h) { h.loader.setCabBypass (false); });
              t.play (0.2);
          } },
        { "a new IR claimed by B while it rests, then the blend moved",
          [] (RestingAndRunning& t)
          {
              loadAB (t);
              t.start();
              t.play (0.1);
              // The longest IR that may still rest, for this prepared block size. Waking B then
              // needs the most history, and it must be combined with an IR that B had not played
              // audibly before.
              t.load (Slot::B, "b2", { decayingNoise (longestRestingIR (t.preparedBlock), 3) });
              t.settle();
              t.play (0.3); // longer than the new IR and the running loader's crossfade
              EXPECT_TRUE (t.resting.loader.isResting (Slot::B));
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.5f); });
              t.play (0.2);
          } },
        { "phase flip while B rests at blend 0",
          [] (RestingAndRunning& t)
          {
              loadAB (t);
              t.start();
              t.play (0.1);
              // The flip arrives while B contributes nothing, so it can be heard only once the
              // blend moves. B must wake with the new sign.
              t.both ([] (LoaderHarness& h) { h.loader.setPhaseInvertB (true); });
              t.play (0.2);
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.5f); });
              t.play (0.2);
          } },
        { "stereo IRs, blend 0 then 0.5",
          [] (RestingAndRunning& t)
          {
              // Two vectors make a stereo IR. Each channel has its own seed, so swapped or
              // duplicated channels would fail the per-channel comparison.
              t.load (Slot::A, "a", { irA, decayingNoise (2048, 4) });
              t.load (Slot::B, "b", { irB, decayingNoise (2000, 5) });
              t.start();
              t.play (0.3);
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.5f); });
              t.play (0.2);
          } },
        { "A without an IR rests at blend 1, then passes the dry signal as the blend moves",
          [] (RestingAndRunning& t)
          {
              t.load (Slot::B, "b", { irB });
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (1.0f); });
              t.start();
              t.play (0.1);
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.5f); });
              t.play (0.1);
          } },
        { "an IR longer than the resting bound always runs",
          [] (RestingAndRunning& t)
          {
              t.load (Slot::A, "a", { irA });
              // The counterpart to the scenario that uses the bound itself: 1000 samples beyond
              // it, B must keep running even though blend 0 silences it.
              t.load (Slot::B, "long", { decayingNoise (longestRestingIR (t.preparedBlock) + 1000, 6) });
              t.start();
              t.play (0.3);
              EXPECT_FALSE (t.resting.loader.isResting (Slot::B));
              t.both ([] (LoaderHarness& h) { h.loader.setBlend (0.5f); });
              t.play (0.2);
          } },
    };

    // Prepared and host block sizes: equal, small, host blocks that cut the chunks unevenly,
    // and host blocks processed in several chunks.
    const std::pair<int, int> blocks[] = { { 512, 512 }, { 64, 64 }, { 256, 200 }, { 256, 1000 } };

    // Eight scenarios at four pairs of block sizes make 32 runs, each with a new pair of loaders
    // so that no state carries over.
    for (const auto& scenario : scenarios)
        for (const auto& [prepared, host] : blocks)
        {
            RestingAndRunning t (prepared, host);
            scenario.run (t);

            const auto peak = t.runningOut.getMagnitude (0, t.runningOut.getNumSamples());
            // Guards the comparison below: two silent outputs would agree perfectly and prove
            // nothing. The tolerance also scales with this peak, so a peak of 2 allows a
            // difference of 2e-5.
            ASSERT_GT (peak, 0.1f);
            // The loop below indexes both buffers by the running one's length, so equal lengths
            // must be established first.
            ASSERT_EQ (t.restingOut.getNumSamples(), t.runningOut.getNumSamples());
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < t.runningOut.getNumSamples(); ++i)
                    ASSERT_NEAR (t.restingOut.getSample (ch, i), t.runningOut.getSample (ch, i), 1e-5f * peak)
                        << scenario.name << ", blocks " << prepared << "/" << host << ", channel " << ch << ", sample " << i;
        }
}
