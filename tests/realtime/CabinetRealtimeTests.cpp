// The cabinet stage on the audio thread: process and the three setters allocate, free and
// lock nothing, also while an engine is claimed (after a reset too), during a crossfade, for long blocks, and
// while a slot rests, claims an IR at rest or is fed the dry history to run again.

#include "RealtimeCounting.h"
#include "dsp/cabinet/loader/DualIRLoader.h"

#include <gtest/gtest.h>

#include <functional>

using amp_dsp::DualIRLoader;
using velmora_realtime::countRealtimeViolations;

namespace
{
// Drives the cabinet loader as an audio callback would and counts the heap and lock calls made by
// each round. The constructor brings both slots to a loaded state, a scenario's beforeBlocks then
// sets the scene uncounted, and its block runs eight times under countRealtimeViolations. IR
// requests and the waits for them stay in the uncounted part, so that the counted part holds just
// process and the setters.
struct CabinetAudioThread
{
    DualIRLoader loader;
    // The 1000 samples are the longest block process may be asked for here, and exceed the 512
    // given to prepare, which the long-block scenario needs.
    juce::AudioBuffer<float> audio { 2, 1000 };

    CabinetAudioThread()
    {
        // The loads are waited for after prepare, so finished IRs stand ready before the first
        // counted block.
        loader.requestStockIR (DualIRLoader::Slot::A, 0);
        loader.requestStockIR (DualIRLoader::Slot::B, 1);
        loader.prepare ({ 48000.0, 512, 2 });
        EXPECT_TRUE (loader.waitForPendingLoads (10000));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, 0.2f * std::sin (0.03f * (float) i));
    }

    void process (int numSamples)
    {
        // The sub-block is a view of the buffer and costs no allocation. The sine is not refilled,
        // so a later call starts from whatever the earlier one left there.
        loader.process (juce::dsp::AudioBlock<float> (audio).getSubBlock (0, (size_t) numSamples));
    }
};
} // namespace

TEST (CabinetRealtime, ProcessAndSettersNeverAllocateFreeOrLock)
{
    const struct
    {
        const char* name;
        std::function<void (CabinetAudioThread&)> beforeBlocks;   // not counted
        std::function<void (CabinetAudioThread&)> block;          // counted
    } scenarios[] = {
        { "claim of the first engines, then steady state", [] (CabinetAudioThread&) {},
          [] (CabinetAudioThread& c) { c.process (512); } },
        { "claim and crossfade in both slots",
          [] (CabinetAudioThread& c)
          {
              c.process (512);
              c.loader.requestStockIR (DualIRLoader::Slot::A, 2);
              c.loader.requestStockIR (DualIRLoader::Slot::B, 0);
              // A fatal assertion leaves just this lambda: after a timeout the failure is recorded
              // and the counted blocks still run.
              ASSERT_TRUE (c.loader.waitForPendingLoads (10000));
          },
          [] (CabinetAudioThread& c) { c.process (256); } },
        { "host block longer than the prepared size", [] (CabinetAudioThread&) {},
          [] (CabinetAudioThread& c) { c.process (1000); } },
        { "the three setters while their ramps run", [] (CabinetAudioThread&) {},
          [] (CabinetAudioThread& c)
          {
              c.loader.setCabBypass (true);
              c.loader.setBlend (0.7f);
              c.loader.setPhaseInvertB (true);
              c.process (512);
              c.loader.setCabBypass (false);
              // -3 lies below the 0 to 1 range of ir_blend, so an out-of-range argument is counted
              // too. No block follows this second group of calls; the next round's first group
              // comes straight after it.
              c.loader.setBlend (-3.0f);
              c.loader.setPhaseInvertB (false);
          } },
        { "B rests at blend 0, is fed the dry history as the blend moves, and rests again",
          [] (CabinetAudioThread& c) { c.process (512); },
          [] (CabinetAudioThread& c)
          {
              c.loader.setBlend (0.5f);
              c.process (512);
              // 1000 + 512 samples follow the return to 0, about 31 ms at 48 kHz, before the next
              // round moves the blend again.
              c.loader.setBlend (0.0f);
              c.process (1000);
              c.process (512);
          } },
        { "both slots rest while bypassed and come back",
          [] (CabinetAudioThread& c) { c.process (512); },
          [] (CabinetAudioThread& c)
          {
              c.loader.setCabBypass (true);
              c.process (1000);
              c.process (512);
              c.loader.setCabBypass (false);
              c.process (512);
          } },
        { "an IR built after a reset, before any audio, switched in without a crossfade",
          [] (CabinetAudioThread& c)
          {
              c.process (512);
              c.loader.reset();
              c.loader.requestStockIR (DualIRLoader::Slot::A, 2);
              ASSERT_TRUE (c.loader.waitForPendingLoads (10000));
          },
          [] (CabinetAudioThread& c) { c.process (256); } },
        { "a new IR claimed by B while it rests",
          [] (CabinetAudioThread& c)
          {
              c.process (512);
              c.loader.requestStockIR (DualIRLoader::Slot::B, 2);
              ASSERT_TRUE (c.loader.waitForPendingLoads (10000));
          },
          [] (CabinetAudioThread& c) { c.process (256); } },
    };

    for (const auto& scenario : scenarios)
    {
        CabinetAudioThread cabinet;
        scenario.beforeBlocks (cabinet);
        // One-off work such as a claim shows up in an early round, and the later ones cover what
        // follows it. With 256-sample blocks the eight rounds span 2048 samples.
        for (int b = 0; b < 8; ++b)
        {
            const auto counts = countRealtimeViolations ([&] { scenario.block (cabinet); });
            EXPECT_TRUE (counts.isZero()) << scenario.name << ", block " << b << ": " << counts;
        }
    }
}
