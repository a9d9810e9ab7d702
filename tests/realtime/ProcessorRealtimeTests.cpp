// processBlock of the real plug-in must not allocate, free or lock, whatever the host and
// the user do between blocks.

#include "RealtimeCounting.h"
#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/PresetSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

using velmora_realtime::countRealtimeViolations;
using velmora_realtime::RealtimeCounts;

namespace
{
// Plays a continuous sine through the complete plug-in and requires that no block allocates, frees
// or locks a mutex. RealtimeProcessorFixture owns a prepared processor and wraps just the process
// call in the counter, so filling buffers and changing settings cost nothing in the figures. The
// tests change parameters, sample rate, presets, tuner, A/B state, bypass, block length or channel
// count between blocks, then check the summed counts. A separate test first proves that the
// counters notice the calls they stand for, without which a zero would mean nothing.
constexpr int blockSize = 512;

// Prepares the processor on construction, so blocks can be processed at once. Scenarios may call
// processBlocks themselves to reach a state; the buffer and the tone's phase carry on from there,
// while each call returns totals of its own.
class RealtimeProcessorFixture
{
public:
    explicit RealtimeProcessorFixture (int inputs = 2, int outputs = 2) : numChannels (std::max (inputs, outputs))
    {
        // Channel counts, rate and block size are set first, because prepareToPlay may ask the
        // processor for them.
        processor.setPlayConfigDetails (inputs, outputs, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.getValueTree().getParameter (id);
        // The host-facing setter takes a normalised value. For gate_threshold, -40 in the range
        // -80 to -20 becomes 40 / 60, about 0.667.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Processes `blocks` blocks of a guitar-like tone and returns what they cost. */
    RealtimeCounts processBlocks (int blocks, int samplesPerBlock = blockSize)
    {
        // Resizing happens outside the counted region, and the last argument keeps the existing
        // memory when it is large enough. The buffer has the larger of the input and output
        // counts, since processBlock reads and writes the same channels.
        buffer.setSize (numChannels, samplesPerBlock, false, false, true);
        RealtimeCounts total;
        for (int b = 0; b < blocks; ++b)
        {
            // Processing overwrites the buffer, so the tone is written anew for each block.
            fillTone();
            const auto counts = countRealtimeViolations ([&]
            {
                // The branch runs inside the counted lambda but costs neither heap nor lock calls.
                if (hostBypass)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);
            });
            total.allocations += counts.allocations;
            total.frees += counts.frees;
            total.mutexLocks += counts.mutexLocks;
        }
        return total;
    }

    CleanAmpProcessor processor;
    bool hostBypass = false;   // the host's bypass: blocks go to processBlockBypassed
    const int numChannels;

private:
    void fillTone()
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.3f * std::sin (0.05f * (float) (phase + i)));
        // Carrying the phase on keeps the sine free of jumps at block borders: after a 512-sample
        // block the next one starts at sample 512. An empty block leaves it where it was.
        phase += buffer.getNumSamples();
    }

    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    int phase = 0;
};
} // namespace

// Keeps the compiler from eliding the heap calls below.
void* volatile escaped = nullptr;

TEST (RealtimeCounting, SeesEveryCallItIsMeantToForbid)
{
    const struct
    {
        const char* name;
        std::function<void()> work;
        RealtimeCounts expected;
    } cases[] = {
        { "new/delete", [] { escaped = new int (1); delete static_cast<int*> (escaped); }, { 1, 1, 0 } },
        { "new[]/delete[]", [] { escaped = new float[64]; delete[] static_cast<float*> (escaped); }, { 1, 1, 0 } },
        { "aligned new", [] { struct alignas (64) Wide { float x[16]; };
                              // An alignment of 64 is above the default for new, so these calls
                              // take the std::align_val_t overloads.
                              escaped = new Wide(); delete static_cast<Wide*> (escaped); }, { 1, 1, 0 } },
        { "malloc/free", [] { escaped = std::malloc (16); std::free (escaped); }, { 1, 1, 0 } },
        { "calloc/realloc/free", [] { escaped = std::calloc (4, 4); escaped = std::realloc (escaped, 4096);
                                      // calloc and realloc count one allocation each, and realloc
                                      // counts no free, hence 2 allocations and 1 free for the
                                      // three calls.
                                      std::free (escaped); }, { 2, 1, 0 } },
        { "mutex", [] { static std::mutex mutex; const std::lock_guard<std::mutex> lock (mutex); }, { 0, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        std::function<void()> work = c.work; // copied outside the counted region
        const auto counts = countRealtimeViolations (work);
        // The counters are compared one by one, so a failure tells which kind of call was missed
        // or counted twice.
        EXPECT_EQ (counts.allocations, c.expected.allocations) << c.name;
        EXPECT_EQ (counts.frees, c.expected.frees) << c.name;
        EXPECT_EQ (counts.mutexLocks, c.expected.mutexLocks) << c.name;
    }
}

TEST (ProcessorRealtime, ProcessBlockNeverAllocatesFreesOrLocks)
{
    const struct
    {
        const char* name;
        std::function<void (RealtimeProcessorFixture&)> betweenBlocks;
    } scenarios[] = {
        { "steady state", [] (RealtimeProcessorFixture&) {} },
        { "factor switch to 8x", [] (RealtimeProcessorFixture& f) { f.set ("os_factor", 2.0f); } },
        { "mode switch to linear phase", [] (RealtimeProcessorFixture& f) { f.set ("os_mode", 1.0f); } },
        { "factor and mode switch to 2x linear phase",
          [] (RealtimeProcessorFixture& f) { f.set ("os_factor", 0.0f); f.set ("os_mode", 1.0f); } },
        { "parameter ramps",
          [] (RealtimeProcessorFixture& f)
          {
              // All these targets change before the same block, so their ramps run together.
              f.set ("input_gain", 18.0f);
              f.set ("gate_threshold", -40.0f);
              f.set ("post_hpf", 180.0f);
              f.set ("post_lpf", 3000.0f);
              f.set ("output_level", -12.0f);
              f.set ("ir_blend", 0.7f);
              f.set ("ir_phase_invert", 1.0f);
              f.set ("cab_bypass", 1.0f);
              f.set ("clean_volume", 9.0f);
              f.set ("clean_treble", 1.0f);
              f.set ("clean_bass", 9.5f);
              f.set ("clean_reverb", 8.0f);
              f.set ("clean_trem_speed", 9.0f);
              f.set ("clean_trem_intensity", 7.0f);
          } },
        { "gate switched off while closed",
          [] (RealtimeProcessorFixture& f)
          {
              f.set ("input_gain", -24.0f);
              f.set ("gate_threshold", -20.0f);
              // The tone peaks at 0.3, about -10.5 dB. Read as dB, the gain of -24 takes it to
              // about -34.5, below the threshold of -20, and 40 blocks give the gate some 427 ms
              // to close before the threshold drops.
              f.processBlocks (40);
              f.set ("gate_threshold", -80.0f);
          } },
        { "rate change followed by prepare",
          [] (RealtimeProcessorFixture& f)
          {
              // The new rate is stored before prepareToPlay, the order a host keeps, so the
              // processor's own getSampleRate agrees with the argument.
              f.processor.setRateAndBufferSizeDetails (44100.0, blockSize);
              f.processor.prepareToPlay (44100.0, blockSize);
          } },
        { "192 kHz host, then a factor switch to 8x",
          [] (RealtimeProcessorFixture& f)
          {
              f.processor.setRateAndBufferSizeDetails (192000.0, blockSize);
              f.processor.prepareToPlay (192000.0, blockSize);
              // The switch comes after the prepare at 192 kHz, so it reaches a processor already
              // running at that rate.
              f.set ("os_factor", 2.0f);
          } },
        { "presets loaded through the state restore",
          [] (RealtimeProcessorFixture& f)
          {
              amp_ui::presets::PresetSession session (f.processor);
              // Both presets load with no block between them, so the next block meets the state
              // left by the second. The names must exist in the library, since the result of find
              // is dereferenced.
              for (const char* name : { "Edge of Breakup", "Surf Spring" })
                  EXPECT_EQ (session.load (*session.getLibrary().find (name)), "");
          } },
        { "tuner open: the input stage writes the tap",
          [] (RealtimeProcessorFixture& f) { f.processor.getChain().getTunerTap().setOpen (true); } },
        { "tuner open and muting the output, then unmuting",
          [] (RealtimeProcessorFixture& f)
          {
              f.processor.getChain().getTunerTap().setOpen (true);
              f.processor.setTunerMute (true);
              f.processBlocks (10);
              // The tap stays open, so the blocks after this cover the unmuting while the tuner is
              // still in use.
              f.processor.setTunerMute (false);
          } },
        { "A/B switches and their undo, through the state restore",
          [] (RealtimeProcessorFixture& f)
          {
              auto& ab = f.processor.getABCompare();
              auto& history = f.processor.getUndoHistory();
              // The switch is made inside recordSettingChange so that the history holds a step for
              // it. Two switches are recorded with edits and blocks between them, and the undo at
              // the end must find a step to take back.
              history.recordSettingChange ("Switch", [&] { EXPECT_EQ (ab.toggle(), ""); });
              f.set ("clean_volume", 9.0f);
              f.set ("ir_b_stock", 2.0f);
              f.processBlocks (10);
              history.recordSettingChange ("Switch", [&] { EXPECT_EQ (ab.toggle(), ""); });
              f.processBlocks (10);
              EXPECT_TRUE (history.undo());
          } },
        { "release and process without prepare", [] (RealtimeProcessorFixture& f) { f.processor.releaseResources(); } },
        { "host bypass", [] (RealtimeProcessorFixture& f) { f.hostBypass = true; } },
        { "host bypass with a switch to 8x linear phase",
          [] (RealtimeProcessorFixture& f) { f.hostBypass = true; f.set ("os_factor", 2.0f); f.set ("os_mode", 1.0f); } },
    };

    for (const auto& scenario : scenarios)
    {
        RealtimeProcessorFixture fixture;
        // These blocks run before the change and are checked separately, so a violation already
        // present is not blamed on the scenario.
        const auto before = fixture.processBlocks (4);
        EXPECT_TRUE (before.isZero()) << scenario.name << " (before): " << before;

        scenario.betweenBlocks (fixture);
        // 40 blocks are 20480 samples, about 427 ms at 48 kHz and 107 ms at 192 kHz, so work
        // spread over many blocks after a change is counted too.
        const auto after = fixture.processBlocks (40);
        EXPECT_TRUE (after.isZero()) << scenario.name << ": " << after;
    }
}

TEST (ProcessorRealtime, OddAndOverLongBlocksNeverAllocate)
{
    for (const bool bypassed : { false, true })
    {
        RealtimeProcessorFixture fixture;
        fixture.hostBypass = bypassed;
        // One fixture takes these sizes in turn without a new prepare: the empty block falls
        // between working ones, and the last, 2048 samples, is four times the prepared length.
        for (const int samples : { 1, 7, 0, 300, 4 * blockSize })
        {
            const auto counts = fixture.processBlocks (3, samples);
            EXPECT_TRUE (counts.isZero()) << samples << " samples" << (bypassed ? ", bypassed: " : ": ") << counts;
        }
    }
}

// A mono input runs the engine on one channel (alone, or copied to a stereo output's second).
TEST (ProcessorRealtime, MonoInputsNeverAllocate)
{
    for (const int outputs : { 1, 2 })
    {
        // With two outputs the buffer has two channels and the tone fills both, although the
        // processor has a single input.
        RealtimeProcessorFixture fixture (1, outputs);
        fixture.set ("clean_bass", 9.0f);
        fixture.set ("clean_trem_intensity", 8.0f);
        auto counts = fixture.processBlocks (4);
        fixture.set ("os_factor", 2.0f);
        // The factor switch is followed by blocks of 300 samples, shorter than the prepared 512,
        // and their counts are added to the first four blocks' before the check.
        const auto afterSwitch = fixture.processBlocks (4, 300);
        counts.allocations += afterSwitch.allocations;
        counts.frees += afterSwitch.frees;
        counts.mutexLocks += afterSwitch.mutexLocks;
        EXPECT_TRUE (counts.isZero()) << "mono in, " << outputs << " out: " << counts;
    }
}
