// The processor around the chain: lifecycle, per-block parameter intake, the parameter
// listener and the latency report, where a VST3 host would not show the behaviour directly.

#include "ChainTestSupport.h"
#include "plugin/CleanAmpProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using chain_test::TestAmpProcessor;
using Selection = amp_dsp::OversampledEngineStage::Selection;

namespace
{
// Drives a test processor through its host-facing calls and then looks at its engine, chain,
// cabinet loader and reported latency. A parameter change by itself does not switch the
// oversampling: the next processBlock does, and the new latency is announced afterwards from the
// message loop, so those tests alternate between processing and pumping messages. Preparing the
// processor or restoring a state is expected to settle the latency straight away. The test engine
// records what it was given, which lets a test check a prepare or a reset without judging the
// audio.
constexpr int blockSize = 512;

// A template because getIRLoader() is not part of juce::AudioProcessor. The play configuration has
// to be set before prepareToPlay, which does not itself store the channel counts, rate and block
// size in the base class.
template <typename Processor>
void prepareStereo (Processor& processor, double rate = 48000.0, int maxBlock = blockSize)
{
    processor.setPlayConfigDetails (2, 2, rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);
    // Tests that compare two processors need both cabinets in place from the first
    // block, not whenever the loader's worker happens to finish.
    processor.getIRLoader().waitForPendingLoads (10000);
}

// Passing the running position as `startSample` makes successive blocks one unbroken tone. The
// tone is computed for 48 kHz whatever rate the processor was prepared with, and 0 samples gives a
// real processBlock call with an empty buffer.
juce::AudioBuffer<float> processTone (juce::AudioProcessor& processor, int samples, int startSample = 0)
{
    juce::AudioBuffer<float> buffer (2, samples);
    chain_test::fillSine (buffer, 220.0, 48000.0, 0.4f, startSample);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}

/** Remembers the latency the processor announced, and on which thread. */
struct LatencyWatcher final : juce::AudioProcessorListener
{
    // Registering here means that announcements made by an earlier prepareToPlay are not counted.
    // The watcher must be destroyed before the processor it refers to, so tests declare it after
    // the processor.
    explicit LatencyWatcher (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~LatencyWatcher() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;
        announced = p->getLatencySamples();
        ++announcements;
        // Once one announcement arrives on another thread this stays false, whatever follows.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }

    juce::AudioProcessor& processor;
    int announced = -1;
    int announcements = 0;
    bool onMessageThread = true;
};

// Takes the expected figure from a separate stage with the same spec, at factor index 1 and mode
// 1, so no latency is written into the tests. It fits processors whose oversampling factor was
// left at its default.
int linearPhaseLatency()
{
    amp_dsp::OversampledEngineStage stage;
    stage.prepare ({ 48000.0, blockSize, 2 });
    return stage.getLatencySamples ({ 1, 1 });
}
} // namespace

TEST (ProcessorChain, EmptyBlockStillReadsParametersSwitchesAndPublishesSag)
{
    TestAmpProcessor processor;
    prepareStereo (processor);
    EXPECT_EQ (processor.getSagDb(), 0.0f);

    chain_test::setParameter (processor, "os_factor", 2.0f);
    processTone (processor, 0);

    const auto& stage = processor.getChain().getEngineStage();
    EXPECT_TRUE (stage.getActiveSelection() == (Selection { 2, 0 }));
    // The whole fade, 384 samples or 8 ms at 48 kHz, is still ahead: the switch was made, but the
    // empty block had no samples to use up any of it.
    EXPECT_EQ (stage.getSwitchFadeRemaining(), 384);
    // Factor index 2 stands for 8x oversampling, so the engine has been prepared again at 384 kHz.
    EXPECT_EQ (processor.engine.preparedSpec.sampleRate, 8 * 48000.0);
    EXPECT_EQ (processor.getSagDb(), processor.engine.sagDb);
}

TEST (ProcessorChain, PreparesALowHostRateAs48kHz)
{
    TestAmpProcessor low, normal;
    prepareStereo (low, 500.0, 16);
    prepareStereo (normal, 48000.0, 64);

    EXPECT_EQ (low.getChain().getBaseSpec().sampleRate, 48000.0);
    // The host announced 16 samples, yet the chain prepares for 64, the same size as the processor
    // it is compared with.
    EXPECT_EQ (low.getChain().getBaseSpec().maximumBlockSize, 64u);
    EXPECT_EQ (low.engine.preparedSpec.sampleRate, normal.engine.preparedSpec.sampleRate);
    EXPECT_EQ (low.engine.preparedSpec.maximumBlockSize, normal.engine.preparedSpec.maximumBlockSize);
    EXPECT_EQ (low.getLatencySamples(), normal.getLatencySamples());

    for (int block = 0; block < 8; ++block)
    {
        const auto a = processTone (low, 64, block * 64);
        const auto b = processTone (normal, 64, block * 64);
        // With equal specs both processors do the same arithmetic, so the samples must be
        // identical and not merely close. Eight blocks also compare the state carried between
        // them.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "block " << block << ", sample " << i;
    }
}

TEST (ProcessorChain, OverLongHostBlockMatchesAHostThatAnnouncedIt)
{
    for (const auto* mode : { "IIR", "Linear Phase" })
    {
        TestAmpProcessor announcedSmall, announcedLarge;
        // Set before preparing, so both processors start in the chosen mode and no switch fade
        // enters the comparison.
        for (auto* p : { &announcedSmall, &announcedLarge })
            chain_test::setParameter (*p, "os_mode", juce::String (mode) == "IIR" ? 0.0f : 1.0f);
        prepareStereo (announcedSmall, 48000.0, blockSize);
        prepareStereo (announcedLarge, 48000.0, blockSize * 4);

        // This block is four times as long as announcedSmall was told to expect, and every sample
        // of it still has to be processed.
        const auto a = processTone (announcedSmall, blockSize * 4);
        const auto b = processTone (announcedLarge, blockSize * 4);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize * 4; ++i)
                ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-6f) << mode << ", sample " << i;
    }
}

TEST (ProcessorChain, FlushesDenormalsForTheWholeBlockOnly)
{
    TestAmpProcessor processor;
    prepareStereo (processor);
    // Denormal flushing is a setting of the current thread. If it were already on, the checks
    // below could not show that processBlock turns it on and puts it back.
    ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());

    processTone (processor, 64);
    EXPECT_TRUE (processor.engine.denormalsWereFlushed);
    EXPECT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
}

TEST (ProcessorChain, ReleaseResetsTheEngineAndKeepsTheSelection)
{
    TestAmpProcessor processor;
    // Index 0 is not the default, so finding it again at the end shows that the selection was kept
    // and not merely reset to its initial value.
    chain_test::setParameter (processor, "os_factor", 0.0f);
    prepareStereo (processor);
    // Preparing may reset the engine too, so the test looks at the increase from here and not at
    // the total.
    const auto resets = processor.engine.resetCount;

    processor.releaseResources();
    EXPECT_EQ (processor.engine.resetCount, resets + 1);

    const auto prepares = processor.engine.prepareCount;
    processTone (processor, 64);
    EXPECT_EQ (processor.engine.prepareCount, prepares) << "no switch, no prepare";
    EXPECT_TRUE (processor.getChain().getEngineStage().getActiveSelection() == (Selection { 0, 0 }));
}

// The processor is neither prepared nor given a block, so the loader can only have learned of the
// choice through the parameter listener.
TEST (ProcessorChain, StockChoicesBecomeLoadRequestsAtOnceTruncatingTheValue)
{
    TestAmpProcessor processor;
    auto& loader = processor.getIRLoader();

    chain_test::setParameter (processor, "ir_b_stock", 2.0f);
    EXPECT_EQ (loader.getDisplayName (amp_dsp::DualIRLoader::Slot::B), "4x12 Closed Heavy");

    const struct
    {
        float value;
        const char* expected;
    } cases[] = { { 1.0f, "1x12 Open Alnico" }, { 1.99f, "1x12 Open Alnico" }, { 0.6f, "1x12 Open Ceramic" } };
    for (const auto& c : cases)
    {
        // Calling the listener directly hands it the fractional value untouched. Truncation turns
        // 1.99 into choice 1 and 0.6 into choice 0, where rounding would pick 2 and 1.
        processor.parameterChanged ("ir_a_stock", c.value);
        EXPECT_EQ (loader.getDisplayName (amp_dsp::DualIRLoader::Slot::A), c.expected) << c.value;
    }
}

TEST (ProcessorChain, LatencyIsReportedOnceTheAudioThreadHasSwitched)
{
    const auto changeOnMessageThread = [] (juce::AudioProcessor& p) { chain_test::setParameter (p, "os_mode", 1.0f); };
    // Joining the thread completes the change before the test goes on, while still making it on a
    // thread that is not the message thread.
    const auto changeOnAudioThread = [] (juce::AudioProcessor& p)
    { std::thread ([&p] { chain_test::setParameter (p, "os_mode", 1.0f); }).join(); };

    const struct
    {
        const char* name;
        std::function<void (juce::AudioProcessor&)> change;
    } cases[] = { { "editor change between far-apart blocks", changeOnMessageThread },
                  { "host automation on another thread", changeOnAudioThread } };

    for (const auto& c : cases)
    {
        TestAmpProcessor processor;
        prepareStereo (processor);
        const auto iirLatency = processor.getLatencySamples();
        LatencyWatcher watcher (processor);

        c.change (processor);
        // Gives a report that comes too early time to show up. Until a block has run, the old
        // oversampler is still the active one.
        chain_test::pumpMessages (120);
        EXPECT_EQ (processor.getLatencySamples(), iirLatency) << c.name << ": nothing switched yet";

        processTone (processor, blockSize);
        chain_test::pumpMessages (200);
        EXPECT_EQ (watcher.announced, linearPhaseLatency()) << c.name;
        EXPECT_TRUE (watcher.onMessageThread) << c.name;
    }
}

TEST (ProcessorChain, ARestoredStatesLatencyIsReportedAtOnceAndOnlyOnce)
{
    // An LV2 host restores from its own thread, which is never this plug-in's message thread,
    // and reads the latency after the next block: it must not depend on when a poll runs.
    const auto onMessageThread = [] (std::function<void()> restore) { restore(); };
    // The join also means that anything the watcher records on the other thread is visible here
    // without a lock.
    const auto onHostThread = [] (std::function<void()> restore) { std::thread (restore).join(); };
    const struct
    {
        const char* name;
        std::function<void (std::function<void()>)> run;
    } cases[] = { { "restored on the message thread", onMessageThread }, { "restored on a host thread", onHostThread } };

    juce::MemoryBlock linearPhaseState;
    {
        TestAmpProcessor source;
        chain_test::setParameter (source, "os_mode", 1.0f);
        source.getStateInformation (linearPhaseState);
    }

    for (const auto& c : cases)
    {
        TestAmpProcessor processor;
        prepareStereo (processor);
        // Without a different latency to begin with, the checks below would pass even if the
        // restore changed nothing.
        ASSERT_NE (processor.getLatencySamples(), linearPhaseLatency());
        LatencyWatcher watcher (processor);

        c.run ([&] { processor.setStateInformation (linearPhaseState.getData(), (int) linearPhaseState.getSize()); });
        EXPECT_EQ (processor.getLatencySamples(), linearPhaseLatency()) << c.name << ": before any block or message";

        // Neither the switch nor the messages that follow it take the figure back.
        chain_test::pumpMessages (120);
        processTone (processor, blockSize);
        chain_test::pumpMessages (120);
        EXPECT_EQ (processor.getLatencySamples(), linearPhaseLatency()) << c.name;
        // JUCE notifies listeners when the latency value changes, so repeating the same figure
        // adds nothing. Falling back to the old latency and returning to the new one would bring
        // the count to 3.
        EXPECT_EQ (watcher.announcements, 1) << c.name;
    }
}

TEST (ProcessorChain, LatencyAfterAModeChangeAndANewPrepareIsTheLinearPhaseOne)
{
    TestAmpProcessor processor;
    chain_test::setParameter (processor, "os_mode", 1.0f);
    prepareStereo (processor);
    // No block and no message loop has run, so prepareToPlay itself must have set the figure.
    EXPECT_EQ (processor.getLatencySamples(), linearPhaseLatency());
}
