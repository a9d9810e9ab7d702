// The whole plug-in in one setting of the plug-in table, driven as plugin-table drives it
// (the demo riff, offline, half a second of warm-up), but for a fixed stretch of audio rather
// than a wall time, so that two builds run the very same blocks. Prints times real time and
// nanoseconds per block; under callgrind the instruction count per processBlock follows from
// the block count printed. --glide moves the framework's continuous parameters before every
// block, as automation does; --checksum prints a hash of every output sample's bits, so that
// a change meant to be faster can be shown to play the same samples.
//   block-cost [--rate R] [--layout mono|stereo] [--block N] [--oversampling I] [--seconds S] [--runs N]
//              [--glide] [--checksum]

#include "DemoRiff.h"
#include "ToolCommandLine.h"
#include "bench/BenchArguments.h"

#include "plugin/CleanAmpProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

namespace
{
const char* const oversamplingNames[] = { "2x IIR (Min-Phase)", "4x IIR (Min-Phase)", "8x IIR (Min-Phase)",
                                          "2x Linear Phase",    "4x Linear Phase",    "8x Linear Phase" };

struct Setting
{
    double rate = 48000.0;
    int channels = 1;
    int block = 64;
    int oversampling = 0; // index into oversamplingNames: factor = index % 3, mode = index / 3
    double seconds = 2.0;
    int runs = 1;
    bool glide = false;
    bool checksum = false;
};

/** The framework's continuous parameters, each moved over its range by `glideTo`. */
const char* const glidingParameters[] = { "input_gain", "gate_threshold", "post_hpf", "post_lpf", "output_level", "ir_blend" };

/** A slow triangle 0..1..0 over two seconds of audio, a little apart for each parameter. */
void glideTo (juce::AudioProcessorValueTreeState& tree, double seconds)
{
    for (size_t p = 0; p < std::size (glidingParameters); ++p)
    {
        const auto phase = std::fmod (seconds / 2.0 + 0.17 * (double) p, 1.0);
        tree.getParameter (glidingParameters[p])->setValueNotifyingHost ((float) (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase));
    }
}

/** FNV-1a over the bits of the samples it is shown. */
struct OutputHash
{
    std::uint64_t value = 14695981039346656037ull;

    void add (const juce::AudioBuffer<float>& block)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                std::uint32_t bits;
                const auto sample = block.getSample (c, i);
                std::memcpy (&bits, &sample, sizeof bits);
                value = (value ^ bits) * 1099511628211ull;
            }
    }
};

/** What one run leaves: its timed wall seconds and the hash of everything it played. */
struct RunResult
{
    double seconds = 0.0;
    std::uint64_t hash = 0;
};

/** One run's plug-in and where it is in the input. */
struct Run
{
    const Setting& setting;
    const juce::AudioBuffer<float>& input;
    CleanAmpProcessor processor;
    juce::AudioBuffer<float> block { setting.channels, setting.block };
    juce::MidiBuffer midi;
    int position = 0;
    std::int64_t played = 0;
    OutputHash hash;

    Run (const Setting& s, const juce::AudioBuffer<float>& in) : setting (s), input (in) {}

    /** Feeds the input on from where it is (round again at its end), `count` blocks. */
    void processBlocks (int count)
    {
        const auto size = block.getNumSamples();
        for (int b = 0; b < count; ++b)
        {
            if (position + size > input.getNumSamples())
                position = 0;
            for (int c = 0; c < block.getNumChannels(); ++c)
                block.copyFrom (c, 0, input, 0, position, size);
            if (setting.glide)
                glideTo (processor.getValueTree(), (double) played / setting.rate);
            processor.processBlock (block, midi);
            if (setting.checksum)
                hash.add (block);
            position += size;
            played += size;
        }
    }
};

RunResult timeOneRun (const Setting& setting, const juce::AudioBuffer<float>& input, int timedBlocks)
{
    Run run { setting, input };
    auto& tree = run.processor.getValueTree();
    tree.getParameter ("os_factor")->setValueNotifyingHost ((float) (setting.oversampling % 3) / 2.0f);
    tree.getParameter ("os_mode")->setValueNotifyingHost ((float) (setting.oversampling / 3));
    run.processor.setPlayConfigDetails (setting.channels, setting.channels, setting.rate, setting.block);
    run.processor.setNonRealtime (true);
    run.processor.prepareToPlay (setting.rate, setting.block);
    run.processBlocks ((int) (0.5 * setting.rate) / setting.block);

    const auto started = std::chrono::steady_clock::now();
    run.processBlocks (timedBlocks);
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    run.processor.releaseResources();
    return { seconds, run.hash.value };
}

/** The setting asked for, or the status to exit with now. */
std::variant<Setting, int> settingFromArguments (int argc, char** argv)
{
    Setting setting;
    velmora_tools::ToolCommandLine commandLine (
        "block-cost",
        "Times one setting of the plug-in table for a fixed stretch of the demo riff, so that builds compare "
        "block for block: times real time and nanoseconds per processBlock, the median of the runs.");
    std::string rate, layout, block, oversampling, seconds, runs;
    auto& app = commandLine.app();
    app.add_option ("--rate", rate, "host rate in Hz, 22050 to 192000 (default 48000)")->type_name ("R");
    app.add_option ("--layout", layout, "mono or stereo (default mono)")->type_name ("L");
    app.add_option ("--block", block, "samples per block, 16 to 8192 (default 64)")->type_name ("N");
    app.add_option ("--oversampling", oversampling,
                    "0..2: 2x/4x/8x IIR, 3..5: 2x/4x/8x linear phase (default 0)")->type_name ("I");
    app.add_option ("--seconds", seconds, "audio timed per run, 0.05 to 600 (default 2)")->type_name ("S");
    app.add_option ("--runs", runs, "runs, each with a fresh plug-in, 1 to 1000 (default 1)")->type_name ("N");
    app.add_flag ("--glide", setting.glide, "move the input gain, gate, post filters, output level and IR blend before every block");
    app.add_flag ("--checksum", setting.checksum, "print a hash of every output sample's bits (the same for every run)");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    try
    {
        if (! rate.empty())
            setting.rate = velmora_tools::numberInRange ("--rate", rate, 22050.0, 192000.0, " Hz");
        if (! layout.empty())
        {
            if (layout != "mono" && layout != "stereo")
                throw velmora_tools::BadArgument ("--layout takes mono or stereo, not '" + layout + "'");
            setting.channels = layout == "mono" ? 1 : 2;
        }
        if (! block.empty())
            setting.block = velmora_bench::wholeNumberInRange ("--block", block, 16, 8192);
        if (! oversampling.empty())
            setting.oversampling = velmora_bench::wholeNumberInRange ("--oversampling", oversampling, 0, 5);
        if (! seconds.empty())
            setting.seconds = velmora_tools::numberInRange ("--seconds", seconds, 0.05, 600.0, " s");
        if (! runs.empty())
            setting.runs = velmora_bench::wholeNumberInRange ("--runs", runs, 1, 1000);
        return setting;
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto parsed = settingFromArguments (argc, argv);
    if (const auto* exitNow = std::get_if<int> (&parsed))
        return *exitNow;
    const auto setting = std::get<Setting> (parsed);
    juce::ScopedJuceInitialiser_GUI juce;

    const auto input = velmora_render::makeDemoRiff (setting.rate);
    const auto timedBlocks = juce::jmax (1, (int) (setting.seconds * setting.rate) / setting.block);
    std::vector<double> seconds;
    std::uint64_t hash = 0;
    for (int run = 0; run < setting.runs; ++run)
    {
        const auto result = timeOneRun (setting, input, timedBlocks);
        seconds.push_back (result.seconds);
        hash = result.hash;
    }
    std::sort (seconds.begin(), seconds.end());
    const auto median = seconds[seconds.size() / 2];

    const auto warmUpBlocks = (int) (0.5 * setting.rate) / setting.block;
    std::printf ("%d %s %d %s: %.2f x RT, %.0f ns per block (median of %d runs; %d timed + %d warm-up blocks per run)\n",
                 (int) setting.rate, setting.channels == 2 ? "stereo" : "mono", setting.block,
                 oversamplingNames[setting.oversampling], timedBlocks * setting.block / setting.rate / median,
                 1e9 * median / timedBlocks, setting.runs, timedBlocks, warmUpBlocks);
    if (setting.checksum)
        std::printf ("output checksum %016llx\n", (unsigned long long) hash);
    return 0;
}
