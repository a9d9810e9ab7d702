// What a VST3 host hears and is told: channel handling, block sizes, latency, the host's
// bypass, and that nothing non-finite ever comes back. The bundle is loaded through JUCE's
// VST3 hosting and run offline, so that the cabinets are loaded before audio is compared.

#include "ChainTestSupport.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace
{
// Loads the plug-in bundle as a host would and judges it by its audio and its reported latency.
// HostedRun does the host's part: it loads the bundle, sets the buses, prepares, delivers any
// starting settings and then passes blocks through. Settings reach the plug-in with a processed
// block and latency reports need the message loop, so the tests process first, pump messages
// second and read the latency last. Expected values come from a second run, from JUCE's own
// oversampler or from the input itself.
constexpr double rate = 48000.0;
using Set = juce::AudioChannelSet;

struct HostedRun
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;

    // The settings are pairs of a parameter's displayed name and its normalised value from 0 to 1.
    // With none given, the plug-in stays at its defaults and has processed nothing yet.
    HostedRun (Set in, Set out, int maxBlock, std::initializer_list<std::pair<const char*, float>> settings = {})
    {
        juce::String error;
        plugin = velmora_host::loadPlugin (velmora_host::defaultVst3Bundle(), rate, maxBlock, error);
        if (plugin == nullptr)
        {
            ADD_FAILURE() << error;
            return;
        }

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        // The layout has to be in place before prepareToPlay, since JUCE expects bus changes while
        // a processor is not prepared.
        EXPECT_TRUE (plugin->setBusesLayout (layout));
        plugin->setNonRealtime (true);
        prepare (maxBlock);

        if (settings.size() > 0)
        {
            for (const auto& [name, normalised] : settings)
                parameter (name).setValueNotifyingHost (normalised);
            process (0, 64); // delivers the values to the plug-in
            // Preparing again after the values have arrived lets the test start in the requested
            // setting, without a switch fade or remains of the 64-sample block.
            plugin->releaseResources();
            prepare (maxBlock);
        }
    }

    /** Prepares and lets the plug-in's latency announcement reach the host. */
    void prepare (int maxBlock)
    {
        plugin->prepareToPlay (rate, maxBlock);
        chain_test::pumpMessages (50);
    }

    // Compares up to 100 characters of each name and returns the first match. An unknown name
    // throws, so a misspelt setting cannot quietly leave a test running on defaults.
    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                return *p;
        throw std::logic_error ("no parameter " + name.toStdString());
    }

    /** Processes a block of a 220 Hz tone starting at `startSample`, on every channel. */
    juce::AudioBuffer<float> process (int startSample, int samples)
    {
        // processBlock works in place, so one buffer must hold the larger of the two channel
        // counts. Mono in and stereo out still needs two channels.
        const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, samples);
        chain_test::fillSine (buffer, 220.0, rate, 0.4f, startSample);
        plugin->processBlock (buffer, midi);
        return buffer;
    }

    void process (juce::AudioBuffer<float>& buffer) { plugin->processBlock (buffer, midi); }
};

// Works out the expected latency independently of the plug-in. JUCE's factor argument counts
// doublings, so index 2 asks for 3 stages, or 8x. The last argument turns off JUCE's own
// whole-sample latency, which leaves a fractional figure to round.
int roundedOversamplerLatency (int factorIndex, int mode)
{
    juce::dsp::Oversampling<float> oversampler (
        2, (size_t) factorIndex + 1,
        mode == 0 ? juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR
                  : juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
        true, false);
    oversampler.initProcessing (512);
    return (int) std::round (oversampler.getLatencyInSamples());
}
} // namespace

TEST (Vst3Chain, MonoInputFeedsBothStereoOutputs)
{
    HostedRun run (Set::mono(), Set::stereo(), 512);
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        chain_test::fillSine (buffer, 220.0, rate, 0.4f, block * 512);
        for (int i = 0; i < 512; ++i)
            buffer.setSample (1, i, i % 2 == 0 ? 0.9f : -0.9f); // what the host left in the second output
        // Both outputs must carry the processed first channel. If any of the +/-0.9 pattern got
        // into one of them, the sample-by-sample comparison would fail.
        run.process (buffer);

        // Two silent channels would be equal as well, so the output must first be shown to contain
        // the tone.
        EXPECT_GT (chain_test::peakOf (buffer.getReadPointer (0), 0, 512), 0.01f);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << "block " << block << ", sample " << i;
    }
}

TEST (Vst3Chain, StereoInputToMonoOutputProcessesOnlyTheFirstChannel)
{
    HostedRun withNoise (Set::stereo(), Set::mono(), 512);
    HostedRun withSilence (Set::stereo(), Set::mono(), 512);
    // The fixed seed repeats the same noise on every run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> a (2, 512), b (2, 512);
        chain_test::fillSine (a, 220.0, rate, 0.4f, block * 512);
        chain_test::fillSine (b, 220.0, rate, 0.4f, block * 512);
        for (int i = 0; i < 512; ++i)
        {
            a.setSample (1, i, noise (random));
            b.setSample (1, i, 0.0f);
        }
        withNoise.process (a);
        withSilence.process (b);
        // The two runs differ in the second input channel alone, so exact equality of the output
        // shows that this channel has no influence, not even through state kept from earlier
        // blocks.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "block " << block << ", sample " << i;
    }
}

TEST (Vst3Chain, OutputDoesNotDependOnTheHostsBlockSizes)
{
    constexpr int total = 8192;
    // Prepared for 4096 samples like the runs below, so that the size of the blocks passed in is
    // the one thing that differs.
    HostedRun reference (Set::stereo(), Set::stereo(), 4096);
    juce::AudioBuffer<float> expected (2, total);
    for (int start = 0; start < total; start += 512)
        expected.copyFrom (0, start, reference.process (start, 512), 0, 0, 512);

    const struct
    {
        const char* name;
        std::vector<int> sizes; // repeated until the run is complete
        // Shorter for the tiny blocks to limit the number of calls: 1024 calls of one sample, or
        // 293 calls of seven with the last cut to four.
        int length;
    } cases[] = {
        { "1", { 1 }, 1024 }, { "7", { 7 }, 2048 }, { "64", { 64 }, total }, { "512", { 512 }, total },
        { "4096", { 4096 }, total }, { "varying", { 1, 300, 7, 4096, 64, 1000, 2 }, total },
    };

    for (const auto& c : cases)
    {
        HostedRun run (Set::stereo(), Set::stereo(), 4096);
        size_t next = 0;
        for (int start = 0; start < c.length;)
        {
            // Steps through the sizes in a circle and cuts the last block to fit. One round of
            // "varying" covers 5470 samples; in the second, the 4096 is cut to 2414.
            const auto samples = juce::jmin (c.sizes[next++ % c.sizes.size()], c.length - start);
            const auto out = run.process (start, samples);
            for (int i = 0; i < samples; ++i)
                ASSERT_NEAR (out.getSample (0, i), expected.getSample (0, start + i), 1.0e-4f)
                    << "blocks of " << c.name << ", sample " << start + i;
            start += samples;
        }
    }
}

TEST (Vst3Chain, ReportsTheRoundedLatencyOfTheActiveOversampler)
{
    for (int factorIndex = 0; factorIndex < 3; ++factorIndex)
    {
        int latencyPerMode[2] = {};
        for (int mode = 0; mode < 2; ++mode)
        {
            // Three choices spread over the 0 to 1 range put indices 0, 1 and 2 at 0, 0.5 and 1.
            // The constructor has prepared the plug-in with them, so the latency can be read at
            // once.
            HostedRun run (Set::stereo(), Set::stereo(), 512,
                           { { "Oversampling", (float) factorIndex / 2.0f }, { "AA Filter", (float) mode } });
            latencyPerMode[mode] = run.plugin->getLatencySamples();
            EXPECT_EQ (latencyPerMode[mode], roundedOversamplerLatency (factorIndex, mode))
                << "factor index " << factorIndex << ", mode " << mode;
        }
        // Makes sure the mode had an effect. If "AA Filter" were ignored, both entries would be
        // the same.
        EXPECT_GT (latencyPerMode[1], latencyPerMode[0]) << "factor index " << factorIndex;
    }
}

TEST (Vst3Chain, HostIsToldTheNewLatencyOnceTheSwitchIsMade)
{
    HostedRun run (Set::stereo(), Set::stereo(), 512);
    // Pins the starting point to the defaults, index 1 and mode 0, so the later figure is known to
    // come from the change.
    ASSERT_EQ (run.plugin->getLatencySamples(), roundedOversamplerLatency (1, 0));

    run.parameter ("AA Filter").setValueNotifyingHost (1.0f);
    // The switch is made while processing, so this block has to come before the wait for the
    // report.
    run.process (0, 512);
    chain_test::pumpMessages (300);
    EXPECT_EQ (run.plugin->getLatencySamples(), roundedOversamplerLatency (1, 1));
}

TEST (Vst3Chain, NothingNonFiniteReachesTheHost)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        // Called with the position in the whole run, not in the block, so the patterns continue
        // across block borders. 1e30 is finite, but its square is beyond the range of a float, and
        // adding infinities of opposite sign gives NaN.
        std::function<float (int)> sample;
    } inputs[] = {
        { "NaN", [=] (int i) { return i % 3 == 0 ? nan : 0.2f; } },
        { "infinities", [=] (int i) { return i % 2 == 0 ? inf : -inf; } },
        { "1e30", [] (int i) { return i % 2 == 0 ? 1.0e30f : -1.0e30f; } },
        { "denormals", [] (int i) { return (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min() * 3.0f; } },
        { "full-scale square", [] (int i) { return (i / 50) % 2 == 0 ? 1.0f : -1.0f; } },
    };

    for (const auto& input : inputs)
    {
        // Input gain and output level are at their maximum, which leaves the least headroom before
        // a large value overflows. One run takes all eight blocks, so bad values left in its state
        // would show up in later ones.
        HostedRun run (Set::stereo(), Set::stereo(), 512, { { "Input Gain", 1.0f }, { "Output", 1.0f } });
        for (int block = 0; block < 8; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, input.sample (block * 512 + i));
            run.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << input.name << ", block " << block;
        }
    }
}

namespace
{
// Uses the parameter the plug-in declares as its bypass, the one a host's bypass button would
// move. The change takes effect with the next processed block.
void setBypass (HostedRun& run, bool shouldBypass)
{
    auto* bypass = run.plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (shouldBypass ? 1.0f : 0.0f);
}

/** Processes `blocks` blocks of silence with a unit click at `clickSample` of the first;
    returns the first channel. */
std::vector<float> clickResponse (HostedRun& run, int clickSample, int blocks)
{
    // `clickSample` must lie within the first block, 0 to 511. The blocks are joined, so an index
    // into the result is the time since the start of the first block, even when the click comes
    // out in a later one.
    std::vector<float> out;
    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        if (block == 0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, clickSample, 1.0f);
        run.process (buffer);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }
    return out;
}
} // namespace

TEST (Vst3Chain, BypassedClickComesOutAtTheReportedLatencyForEverySettingEvenWhenBothArriveTogether)
{
    HostedRun run (Set::stereo(), Set::stereo(), 512);
    for (int factorIndex = 0; factorIndex < 3; ++factorIndex)
        for (int mode = 0; mode < 2; ++mode)
        {
            SCOPED_TRACE ("factor index " + std::to_string (factorIndex) + ", mode " + std::to_string (mode));
            // One run serves all six settings, so the bypass left on by the previous round must be
            // turned off and the plug-in run for a while. Otherwise this round would not switch
            // the bypass and the oversampling together.
            setBypass (run, false);
            for (int block = 0; block < 4; ++block)
                run.process (block * 512, 512);

            // The bypass and the new setting reach the plug-in in the same block.
            setBypass (run, true);
            run.parameter ("Oversampling").setValueNotifyingHost ((float) factorIndex / 2.0f);
            run.parameter ("AA Filter").setValueNotifyingHost ((float) mode);
            // 2048 samples of tone give the fade into bypass time to finish before anything is
            // measured.
            for (int block = 0; block < 4; ++block)
                run.process (block * 512, 512);
            chain_test::pumpMessages (150);   // the plug-in reports the switch from its message thread
            const auto latency = run.plugin->getLatencySamples();
            EXPECT_EQ (latency, roundedOversamplerLatency (factorIndex, mode));

            clickResponse (run, 0, 1);   // the tone leaves the delay line
            const auto out = clickResponse (run, 100, 2);
            // Bypass has to be a plain delay, so the click returns as exactly 1 and all other
            // samples are exactly 0. With a latency of 60, for example, it would be found at
            // sample 160.
            for (int i = 0; i < (int) out.size(); ++i)
                ASSERT_EQ (out[(size_t) i], i == 100 + latency ? 1.0f : 0.0f) << "sample " << i;
        }
}

TEST (Vst3Chain, TogglingBypassUnderASteadyToneFadesWithoutAJump)
{
    HostedRun run (Set::stereo(), Set::stereo(), 512, { { "Oversampling", 1.0f }, { "AA Filter", 1.0f } });
    std::vector<float> out;
    // Sample ranges in `out`, with the end excluded, used once all the audio has been collected.
    std::vector<std::pair<int, int>> steadyRanges, toggleRanges;
    const auto fade = (int) (0.015 * rate);

    for (int block = 0; block < 48; ++block)
    {
        if (block % 12 == 6)
        {
            // Toggles at blocks 6, 18, 30 and 42, going on, off, on and off, so fades in both
            // directions are covered twice.
            setBypass (run, (block / 12) % 2 == 0);
            // Starts one sample before the toggle so that the step into the first new sample
            // counts. For block 6 that is the step from 3071 to 3072, followed by the 15 ms fade
            // of about 720 samples.
            toggleRanges.emplace_back (block * 512 - 1, block * 512 + fade + 1);
        }
        else if (block % 12 == 9)
        {
            // Three blocks, or 1536 samples, after a toggle the fade is over. These ranges fall in
            // both bypass states, so the yardstick is taken from the processed and the bypassed
            // tone alike.
            steadyRanges.emplace_back (block * 512, block * 512 + 1024);
        }
        const auto buffer = run.process (block * 512, 512);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }

    const auto largestStep = [&out] (std::pair<int, int> range)
    {
        float step = 0.0f;
        for (int i = range.first + 1; i < range.second; ++i)
            step = juce::jmax (step, std::abs (out[(size_t) i] - out[(size_t) i - 1]));
        return step;
    };

    float steadyStep = 0.0f;
    for (const auto& range : steadyRanges)
        steadyStep = juce::jmax (steadyStep, largestStep (range));
    // Silent output would have no steps at all and give nothing to measure the toggles against.
    ASSERT_GT (steadyStep, 0.0f);
    // A fade between two tones may be a little steeper than either of them, hence the factor of
    // 1.5. A hard cut between signals that differ in level would stand out well above that.
    for (const auto& range : toggleRanges)
        EXPECT_LT (largestStep (range), 1.5f * steadyStep) << "toggle at sample " << range.first + 1;
}
