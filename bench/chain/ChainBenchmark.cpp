// How fast the signal chain runs: the whole processBlock of the plug-in at 48 kHz with
// 512-sample blocks, stereo and mono, for each of the six oversampling settings, and how
// the time splits between the engine, the up/downsampling and the post stage. Figures are
// times faster than real time on one core.
//   chain-bench                 the whole table
//   chain-bench --defaults N    N runs each of the defaults (4x IIR, stereo), mono, mono in with
//                               stereo out, 8x IIR stereo, automated defaults and the defaults
//                               with the cabinet blend at 0.5: fastest and median

#include "dsp/chain/OversampledEngineStage.h"
#include "dsp/chain/PostFilterStage.h"
#include "dsp/engine/CleanAmpEngine.h"
#include "plugin/CleanAmpProcessor.h"
#include "bench/BenchArguments.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double secondsOfAudio = 4.0;
// 4 s x 48000 / 512 is exactly 375 blocks. The cast drops any fraction, so a rate or block size
// that doesn't divide evenly would process less audio than the secondsOfAudio that timesRealTime
// divides by, and every figure would come out too high.
constexpr int numBlocks = (int) (secondsOfAudio * rate / blockSize);

const char* const factorNames[] = { "2x", "4x", "8x" };
const char* const modeNames[] = { "IIR", "Linear Phase" };

/** Leaves the oversampled block as it is, so that only up- and downsampling are timed. */
struct PassThroughEngine final : amp_dsp::AmpEngine
{
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}
    void setParameter (unsigned int, float) override {}
    // Does nothing to the block, which the stage then downsamples as it stands.
    void process (const juce::dsp::AudioBlock<float>&) override {}
    float getSagDb() const override { return 0.0f; }
    const char* getEngineName() const override { return "pass-through"; }
};

// Writes a 110 Hz sine, the same in every channel, that starts each second at 0.3 and decays to
// about 0.015 (0.3 x e^-3). Time comes from the block index, so the wave runs on without a break
// from one block to the next. A second holds 110 whole cycles, so the level jumps back up where
// the sine crosses zero.
void fillGuitarLikeTone (juce::AudioBuffer<float>& buffer, int block)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = (double) (block * buffer.getNumSamples() + i) / rate;
            buffer.setSample (ch, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                                              * std::exp (-3.0 * std::fmod (t, 1.0))));
        }
}

/** Runs `processOneBlock` numBlocks times and returns the times-real-time figure. */
template <typename ProcessOneBlock>
double timesRealTime (juce::AudioBuffer<float>& buffer, ProcessOneBlock&& processOneBlock)
{
    double busySeconds = 0.0;
    for (int block = 0; block < numBlocks; ++block)
    {
        // The callbacks may overwrite the buffer in place, so it is filled afresh for every block.
        // This happens before the clock starts and is not part of the figure.
        fillGuitarLikeTone (buffer, block);
        const auto start = std::chrono::steady_clock::now();
        processOneBlock (buffer);
        busySeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    // With 0.2 s spent on the 4 s of audio the result is 20. A total of zero, from a clock too
    // coarse to see the work, gives 0 instead of a division by zero, and share() checks for that
    // 0.
    return busySeconds > 0.0 ? secondsOfAudio / busySeconds : 0.0;
}

/** A host's automation: a new value for one parameter before every block, gliding 0..1..0
    over two seconds. */
double automatedValue (int block)
{
    // Block 47 starts at 0.501 s, so the phase is 0.251 and the value 0.501; block 94 starts at
    // 1.003 s, just past the peak, and gives 0.997. The 375 blocks of a figure cover two full
    // triangles.
    const auto phase = std::fmod ((double) block * blockSize / rate / 2.0, 1.0);
    return phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
}

// Times a fresh processor, so nothing carries over between figures. `channels` is the output count
// and also sizes the buffer, so `inputs` must not exceed it; 0 means as many inputs as outputs. A
// null `automatedParameter` leaves the parameters still while the clock runs.
double timeWholeProcessBlock (int channels, int factorIndex, int mode, int inputs = 0,
                              const char* automatedParameter = nullptr, float blend = 0.0f)
{
    if (inputs == 0)
        inputs = channels;
    CleanAmpProcessor processor;
    auto& tree = processor.getValueTree();
    // Parameters take normalised values here: indices 0, 1 and 2 become 0, 0.5 and 1. The
    // selection is made before prepareToPlay, so the processor is prepared with it already set.
    tree.getParameter ("os_factor")->setValueNotifyingHost ((float) factorIndex / 2.0f);
    tree.getParameter ("os_mode")->setValueNotifyingHost ((float) mode);
    tree.getParameter ("ir_blend")->setValueNotifyingHost (blend);
    processor.setPlayConfigDetails (inputs, channels, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    // Cabinet responses are loaded by a worker; waiting for it keeps that work out of the timed
    // blocks.
    processor.getIRLoader().waitForPendingLoads (10000);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    auto* automated = automatedParameter != nullptr ? tree.getParameter (automatedParameter) : nullptr;
    // timesRealTime doesn't pass its block index on, so the lambda keeps its own count, captured
    // by reference.
    int block = 0;
    return timesRealTime (buffer, [&] (auto& b)
    {
        // The parameter change sits inside the timed callback, so an automated figure includes the
        // cost of notifying the processor as well as its response.
        if (automated != nullptr)
            automated->setValueNotifyingHost ((float) automatedValue (block++));
        processor.processBlock (b, midi);
    });
}

double timeEngineAlone (int channels, int factorIndex)
{
    // Indices 0, 1 and 2 give 2, 4 and 8. At 4x the engine is prepared for 192 kHz and blocks of
    // 2048 samples, which last as long as 512 at the host rate, so the result compares directly
    // with the whole processBlock.
    const auto factor = 2 << factorIndex;
    amp_dsp::CleanAmpEngine engine;
    engine.prepare ({ rate * factor, (juce::uint32) (blockSize * factor), (juce::uint32) channels });
    juce::AudioBuffer<float> oversampled (channels, blockSize * factor);
    juce::AudioBuffer<float> hostBlock (channels, blockSize);
    return timesRealTime (hostBlock, [&] (auto& b)
    {
        // Each host sample is repeated `factor` times: at 4x, samples 0 to 3 all take host sample
        // 0, and sample 2047 takes 511, the last one.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < oversampled.getNumSamples(); ++i)
                oversampled.setSample (ch, i, b.getSample (ch, i / factor));
        engine.process (juce::dsp::AudioBlock<float> (oversampled));
    });
}

double timeOversamplingAlone (int channels, int factorIndex, int mode)
{
    // Declared before the stage, which is given its address, so that it is destroyed after it.
    PassThroughEngine engine;
    amp_dsp::OversampledEngineStage stage;
    stage.setEngine (&engine);
    // Takes the plain index and mode, unlike the normalised parameter values in
    // timeWholeProcessBlock.
    stage.setRequestedSelection ({ factorIndex, mode });
    stage.prepare ({ rate, blockSize, (juce::uint32) channels });
    juce::AudioBuffer<float> buffer (channels, blockSize);
    return timesRealTime (buffer, [&] (auto& b) { stage.process (juce::dsp::AudioBlock<float> (b)); });
}

double timePostAlone (int channels)
{
    amp_dsp::PostFilterStage post;
    post.prepare ({ rate, blockSize, (juce::uint32) channels });
    juce::AudioBuffer<float> buffer (channels, blockSize);
    return timesRealTime (buffer, [&] (auto& b) { post.process (juce::dsp::AudioBlock<float> (b)); });
}

// Time is the inverse of speed, so the part's share of the time is the whole's figure over the
// part's: a whole at 20x and a part at 50x give 40 %. The parts are timed in separate runs, so
// their shares need not add up to 100.
double share (double partTimesRealTime, double wholeTimesRealTime)
{
    return partTimesRealTime > 0.0 ? 100.0 * wholeTimesRealTime / partTimesRealTime : 0.0;
}

/** On a shared host single figures scatter: each layout runs several times, the layouts in
    turn so that a noisy moment costs them alike; fastest and median per layout. */
int printDefaultsOnly (int runs)
{
    struct Layout
    {
        const char* name;
        int inputs, outputs, factorIndex;
        const char* automated = nullptr;
        float blend = 0.0f;
    };
    const Layout layouts[] = { { "defaults (4x IIR, stereo, 48 kHz, 512)", 2, 2, 1 },
                               { "mono (4x IIR)", 1, 1, 1 },
                               { "mono in, stereo out (4x IIR)", 1, 2, 1 },
                               { "8x IIR stereo", 2, 2, 2 },
                               { "defaults, bass automated every block", 2, 2, 1, "clean_bass" },
                               { "defaults, treble automated every block", 2, 2, 1, "clean_treble" },
                               { "defaults, volume automated every block", 2, 2, 1, "clean_volume" },
                               { "defaults, input gain automated every block", 2, 2, 1, "input_gain" },
                               { "defaults, cabinet blend at 0.5", 2, 2, 1, nullptr, 0.5f } };
    std::vector<std::vector<double>> figures (std::size (layouts));
    // The runs are the outer loop, which is what makes the layouts take turns. Mode is fixed at 0,
    // the IIR filters.
    for (int run = 0; run < runs; ++run)
        for (size_t l = 0; l < std::size (layouts); ++l)
            figures[l].push_back (timeWholeProcessBlock (layouts[l].outputs, layouts[l].factorIndex, 0, layouts[l].inputs,
                                                                layouts[l].automated, layouts[l].blend));

    for (size_t l = 0; l < std::size (layouts); ++l)
    {
        auto& f = figures[l];
        // Ascending order of speed puts the fastest run last. The median of 5 runs is index 2; for
        // an even count, such as 4, it is the upper of the middle two.
        std::sort (f.begin(), f.end());
        std::printf ("whole processBlock, %s: fastest %.2fx, median %.2fx of %d runs\n", layouts[l].name, f.back(),
                     f[f.size() / 2], runs);
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "chain-bench",
        "Times the whole processBlock at 48 kHz with 512-sample blocks, stereo and mono, for each oversampling "
        "setting, and how the time splits between the engine, the up/downsampling and the post stage, in times "
        "real time on one core.");
    std::string defaultsText;
    // The value is optional: `--defaults` alone leaves the text empty and keeps the 5 runs set
    // below. Whether the option was given at all is therefore asked of its count, not of the text.
    auto* defaults = commandLine.app()
                         .add_option ("--defaults", defaultsText,
                                      "only the defaults and their neighbours (mono, mono in with stereo out, 8x IIR, "
                                      "automated, cabinet blend 0.5), N runs each, 1 to 1000 (default 5): fastest and median")
                         ->expected (0, 1)
                         ->type_name ("[N]");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    int defaultsRuns = 5;
    try
    {
        if (! defaultsText.empty())
            defaultsRuns = velmora_bench::wholeNumberInRange ("--defaults", defaultsText, 1, 1000);
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }

    // Created after parsing, so help and mistakes exit without starting JUCE, and kept until main
    // returns because the processor's parameter tree relies on JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    if (defaults->count() > 0)
        return printDefaultsOnly (defaultsRuns);

    std::printf ("processBlock at 48 kHz, %d-sample blocks, %.0f s of audio per figure; x = times real time\n",
                 blockSize, secondsOfAudio);
    std::printf ("%-7s %-4s %-13s %10s %10s %10s %10s   %s\n", "layout", "os", "filters", "whole", "engine",
                 "os up/dn", "post", "share of whole: engine / os / post");

    for (const int channels : { 2, 1 })
    {
        // The post stage runs at the host rate whatever the oversampling, so one figure serves all
        // six rows of a layout.
        const auto post = timePostAlone (channels);
        for (int mode = 0; mode < 2; ++mode)
            for (int factorIndex = 0; factorIndex < 3; ++factorIndex)
            {
                const auto whole = timeWholeProcessBlock (channels, factorIndex, mode);
                const auto engine = timeEngineAlone (channels, factorIndex);
                const auto oversampling = timeOversamplingAlone (channels, factorIndex, mode);
                // The last argument marks only the stereo 4x IIR row. Its "bar 10x" is fixed text:
                // the measured figure is not compared with it and the exit status stays 0.
                std::printf ("%-7s %-4s %-13s %9.1fx %9.1fx %9.1fx %9.1fx   %5.1f%% / %5.1f%% / %5.1f%%%s\n",
                             channels == 2 ? "stereo" : "mono", factorNames[factorIndex], modeNames[mode], whole,
                             engine, oversampling, post, share (engine, whole), share (oversampling, whole),
                             share (post, whole),
                             channels == 2 && factorIndex == 1 && mode == 0 ? "   <- defaults, bar 10x" : "");
            }
    }
    return 0;
}
