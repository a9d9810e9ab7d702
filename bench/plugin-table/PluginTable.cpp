// Prints times-real-time and percent of one core for the whole Velmora Clean plug-in at
// 44.1 and 48 kHz, stereo and mono, blocks of 64 and 512, for each oversampling setting:
// in-process, and loaded through the VST3 boundary as velmora-render loads it.
//   plugin-table [--seconds S]   (wall time per figure, default 0.5)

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

#include <cstdio>
#include <variant>

namespace
{
struct Oversampling
{
    int factorIndex, modeIndex;
    const char* name;
};

const Oversampling oversamplings[] = {
    { 0, 0, "2x IIR (Min-Phase)" }, { 1, 0, "4x IIR (Min-Phase)" }, { 2, 0, "8x IIR (Min-Phase)" },
    { 0, 1, "2x Linear Phase" },    { 1, 1, "4x Linear Phase" },    { 2, 1, "8x Linear Phase" },
};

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
    auto plugin = velmora_render::loadPluginBundle (velmora_host::defaultVst3Bundle(), rate, block);
    velmora_render::restorePluginState (
        plugin, velmora_render::applyStateEdits (velmora_render::readPluginState (plugin), oversamplingEdits (oversampling)));
    return timeProcessing (*plugin.instance, input, rate, block, seconds);
}

/** The wall time per figure, or the status to exit with now (help, version, or a bad value). */
std::variant<double, int> secondsFromArguments (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "plugin-table",
        "Prints times real time and percent of one core for the whole Velmora Clean plug-in at 44.1 and 48 kHz, "
        "stereo and mono, blocks of 64 and 512, for each oversampling setting: in-process, and loaded through "
        "the VST3 boundary as velmora-render loads it.");
    std::string seconds;
    commandLine.app().add_option ("--seconds", seconds, "wall time per figure in seconds, 0.05 to 60 (default 0.5)")->type_name ("S");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    try
    {
        return seconds.empty() ? 0.5 : velmora_tools::numberInRange ("--seconds", seconds, 0.05, 60.0);
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto parsed = secondsFromArguments (argc, argv);
    if (const auto* exitNow = std::get_if<int> (&parsed))
        return *exitNow;
    const auto seconds = std::get<double> (parsed);
    juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("Velmora Clean, whole plug-in on the built-in demo riff (%s, %s)\n",
                 juce::SystemStats::getCpuModel().toRawUTF8(), juce::SystemStats::getOperatingSystemName().toRawUTF8());
    std::printf ("x RT = seconds of audio per second of one core; %% core = 100 / x RT\n\n");
    std::printf ("%-6s %-7s %-6s %-19s | %-18s | %-18s\n", "rate", "layout", "block", "oversampling", "in-process",
                 "VST3 (velmora-render)");
    std::printf ("%-6s %-7s %-6s %-19s | %8s %9s | %8s %9s\n", "", "", "", "", "x RT", "% core", "x RT", "% core");

    try
    {
        for (const double rate : { 44100.0, 48000.0 })
        {
            const auto mono = velmora_render::makeDemoRiff (rate);
            juce::AudioBuffer<float> stereo (2, mono.getNumSamples());
            stereo.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
            stereo.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());

            const juce::AudioBuffer<float>* inputs[] = { &stereo, &mono };
            for (const auto* input : inputs)
                for (const int block : { 64, 512 })
                    for (const auto& oversampling : oversamplings)
                    {
                        const auto inProcess = timeInProcess (oversampling, *input, rate, block, seconds);
                        const auto hosted = timeThroughVst3 (oversampling, *input, rate, block, seconds);
                        std::printf ("%-6d %-7s %-6d %-19s | %8.1f %9.2f | %8.1f %9.2f\n", (int) rate,
                                     input->getNumChannels() == 2 ? "stereo" : "mono", block, oversampling.name,
                                     inProcess.timesRealTime, inProcess.percentOfOneCore(), hosted.timesRealTime,
                                     hosted.percentOfOneCore());
                        std::fflush (stdout);
                    }
        }
    }
    catch (const velmora_render::RenderError& error)
    {
        std::fprintf (stderr, "plugin-table: %s\n", error.what());
        return 2;
    }
    return 0;
}
