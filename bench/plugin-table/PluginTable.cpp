// Prints times-real-time and percent of one core for the whole Velmora Clean plug-in at
// 44.1 and 48 kHz, stereo and mono, blocks of 64 and 512, for each oversampling setting:
// in-process, and loaded through the VST3 boundary as velmora-render loads it.
//   plugin-table [--seconds S] [--rows TEXT]...   (wall time per figure, default 0.5; only the rows
//                                                  whose label, e.g. "48000 mono 64 2x IIR", has TEXT)

#include "DemoRiff.h"
#include "HostedState.h"
#include "HostedPlugin.h"
#include "LoadedPlugin.h"
#include "RenderError.h"
#include "StateEdits.h"
#include "TimedProcessing.h"
#include "ToolCommandLine.h"

#include "plugin/CleanAmpProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace
{
// One oversampling setting: the two indices go into the plug-in state, and the name serves as both
// the printed column and the end of the row label.
struct Oversampling
{
    int factorIndex, modeIndex;
    const char* name;
};

// Printed in this order within each block size. The names are part of what --rows matches, so
// changing one changes which filters work.
const Oversampling oversamplings[] = {
    { 0, 0, "2x IIR (Min-Phase)" }, { 1, 0, "4x IIR (Min-Phase)" }, { 2, 0, "8x IIR (Min-Phase)" },
    { 0, 1, "2x Linear Phase" },    { 1, 1, "4x Linear Phase" },    { 2, 1, "8x Linear Phase" },
};

// Sets the two oversampling parameters and leaves the rest of the state as it was. The values are
// the indices themselves, so 8x is written as 2.0, not as a fraction of the range.
velmora_render::StateEdits oversamplingEdits (const Oversampling& oversampling)
{
    velmora_render::StateEdits edits;
    edits.parameterValues["os_factor"] = (float) oversampling.factorIndex;
    edits.parameterValues["os_mode"] = (float) oversampling.modeIndex;
    return edits;
}

Speed timeInProcess (const Oversampling& oversampling, const juce::AudioBuffer<float>& input, double rate, int block,
                     double seconds)
{
    // A new processor for each figure, so nothing carries over from the row before. Its own
    // default state is read, edited and restored, the same route timeThroughVst3 takes, and this
    // happens before timeProcessing prepares it.
    CleanAmpProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto edited = velmora_render::applyStateEdits (state, oversamplingEdits (oversampling));
    processor.setStateInformation (edited.getData(), (int) edited.getSize());
    return timeProcessing (processor, input, rate, block, seconds);
}

Speed timeThroughVst3 (const Oversampling& oversampling, const juce::AudioBuffer<float>& input, double rate, int block,
                       double seconds)
{
    // Loaded afresh for each figure at the rate and block size under test. The local owns the
    // instance, so it has to live until timeProcessing returns.
    auto plugin = velmora_render::loadPluginBundle (velmora_host::defaultVst3Bundle(), rate, block);
    velmora_render::restorePluginState (
        plugin, velmora_render::applyStateEdits (velmora_render::readPluginState (plugin), oversamplingEdits (oversampling)));
    return timeProcessing (*plugin.instance, input, rate, block, seconds);
}

// These lists and oversamplings span 2 x 2 x 2 x 6 = 48 rows. unmatchedRowText walks all of them,
// but main takes its layouts from its own inputs array, so a change to channelCounts has to be
// made there as well.
constexpr double rates[] = { 44100.0, 48000.0 };
constexpr int channelCounts[] = { 2, 1 };
constexpr int blockSizes[] = { 64, 512 };

struct TableOptions
{
    double seconds = 0.5;
    std::vector<std::string> rows; // empty: all of them
};

/** A row's label as --rows matches it: rate, layout, block and oversampling, one space apart. */
std::string rowLabel (double rate, int channels, int block, const Oversampling& oversampling)
{
    // The cast keeps decimals out of the label: 48000.0 gives "48000", where std::to_string on the
    // double would give "48000.000000".
    return std::to_string ((int) rate) + (channels == 2 ? " stereo " : " mono ") + std::to_string (block) + " "
         + oversampling.name;
}

// A plain, case-sensitive substring search, where one matching text is enough. "mono 64 4x" picks
// four rows (two rates, two modes), but a bare "8" also picks every 48000 row, because the rate is
// part of the label.
bool isRowWanted (const TableOptions& options, const std::string& label)
{
    return options.rows.empty()
        || std::any_of (options.rows.begin(), options.rows.end(),
                        [&] (const std::string& part) { return label.find (part) != std::string::npos; });
}

/** The first --rows text that no row's label contains, if any: a mistyped filter would
    otherwise print an empty table. */
std::optional<std::string> unmatchedRowText (const TableOptions& options)
{
    std::vector<std::string> labels;
    for (const auto rate : rates)
        for (const auto channels : channelCounts)
            for (const auto block : blockSizes)
                for (const auto& oversampling : oversamplings)
                    labels.push_back (rowLabel (rate, channels, block, oversampling));

    // Each text is checked on its own, so a valid filter doesn't hide a mistyped one beside it.
    for (const auto& part : options.rows)
        if (std::none_of (labels.begin(), labels.end(), [&] (const std::string& label) { return label.find (part) != std::string::npos; }))
            return part;
    return std::nullopt;
}

/** The options, or the status to exit with now (help, version, or a bad value). */
std::variant<TableOptions, int> optionsFromArguments (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "plugin-table",
        "Prints times real time and percent of one core for the whole Velmora Clean plug-in at 44.1 and 48 kHz, "
        "stereo and mono, blocks of 64 and 512, for each oversampling setting: in-process, and loaded through "
        "the VST3 boundary as velmora-render loads it.");
    // Read as text so that numberInRange can check it and report a bad value; left empty, the
    // default of 0.5 stands.
    std::string seconds;
    TableOptions options;
    commandLine.app().add_option ("--seconds", seconds, "wall time per figure in seconds, 0.05 to 60 (default 0.5)")->type_name ("S");
    commandLine.app()
        .add_option ("--rows", options.rows,
                     "only the rows whose label (rate, layout, block, oversampling, e.g. \"48000 mono 64 2x IIR\") "
                     "contains TEXT; may be given more than once")
        ->type_name ("TEXT");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    try
    {
        if (! seconds.empty())
            options.seconds = velmora_tools::numberInRange ("--seconds", seconds, 0.05, 60.0);
        // Checked before anything is loaded or timed. The throw lands in the catch below, so a bad
        // filter and a bad number both end in commandLine.fail.
        if (const auto unmatched = unmatchedRowText (options))
            throw velmora_tools::BadArgument ("--rows '" + *unmatched + "' matches no row (labels read e.g. \"48000 mono 64 2x IIR (Min-Phase)\")");
        return options;
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto parsed = optionsFromArguments (argc, argv);
    if (const auto* exitNow = std::get_if<int> (&parsed))
        return *exitNow;
    const auto& options = std::get<TableOptions> (parsed);
    const auto seconds = options.seconds;
    // JUCE has to be up before a processor is made or a plug-in loaded, and must stay up until
    // they are gone. Coming after the argument check, it isn't started for --help or a bad option.
    juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("Velmora Clean, whole plug-in on the built-in demo riff (%s, %s)\n",
                 juce::SystemStats::getCpuModel().toRawUTF8(), juce::SystemStats::getOperatingSystemName().toRawUTF8());
    // For example, 50 x real time is 2 % of a core.
    std::printf ("x RT = seconds of audio per second of one core; %% core = 100 / x RT\n\n");
    std::printf ("%-6s %-7s %-6s %-19s | %-18s | %-18s\n", "rate", "layout", "block", "oversampling", "in-process",
                 "VST3 (velmora-render)");
    // The pairs of 8 and 9 characters plus a space fill the 18-wide headings above; the row format
    // in the loop must keep the same widths.
    std::printf ("%-6s %-7s %-6s %-19s | %8s %9s | %8s %9s\n", "", "", "", "", "x RT", "% core", "x RT", "% core");

    try
    {
        for (const double rate : rates)
        {
            // Made once per rate, outside the row loops, so all rows at that rate share the same
            // samples.
            const auto mono = velmora_render::makeDemoRiff (rate);
            juce::AudioBuffer<float> stereo (2, mono.getNumSamples());
            // Both channels get the same riff, so stereo and mono rows differ in channel count and
            // not in signal.
            stereo.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
            stereo.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());

            const juce::AudioBuffer<float>* inputs[] = { &stereo, &mono };
            for (const auto* input : inputs)
                for (const int block : blockSizes)
                    for (const auto& oversampling : oversamplings)
                    {
                        // Tested before any timing, so a filtered-out row costs next to nothing.
                        // At the default 0.5 s, a full table takes at least 48 x 2 x 0.5 = 48 s.
                        if (! isRowWanted (options, rowLabel (rate, input->getNumChannels(), block, oversampling)))
                            continue;
                        const auto inProcess = timeInProcess (oversampling, *input, rate, block, seconds);
                        const auto hosted = timeThroughVst3 (oversampling, *input, rate, block, seconds);
                        std::printf ("%-6d %-7s %-6d %-19s | %8.1f %9.2f | %8.1f %9.2f\n", (int) rate,
                                     input->getNumChannels() == 2 ? "stereo" : "mono", block, oversampling.name,
                                     inProcess.timesRealTime, inProcess.percentOfOneCore(), hosted.timesRealTime,
                                     hosted.percentOfOneCore());
                        // Shows each row as soon as it is done, even when the output goes to a
                        // file or pipe and would otherwise be held in a buffer.
                        std::fflush (stdout);
                    }
        }
    }
    catch (const velmora_render::RenderError& error)
    {
        // Rows already printed stay; the message goes to stderr and the status of 2 marks the
        // table as incomplete.
        std::fprintf (stderr, "plugin-table: %s\n", error.what());
        return 2;
    }
    return 0;
}
