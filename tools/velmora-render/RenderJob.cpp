#include "RenderJob.h"
#include "ChannelPlan.h"
#include "DemoRiff.h"
#include "HostedState.h"
#include "InputAudio.h"
#include "LevelSummary.h"
#include "OfflineRender.h"
#include "ParameterCatalogue.h"
#include "PendingOutputs.h"
#include "PresetChoice.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "RenderPicture.h"
#include "StateEdits.h"
#include "WavOutput.h"

#include <cstdio>

namespace velmora_render
{
namespace
{
// Shorter inputs finish before a bar would tell anything.
constexpr double secondsBeforeProgressIsShown = 4.0;

StateEdits checkedEdits (const RenderOptions& options)
{
    StateEdits edits;
    const ParameterCatalogue catalogue;
    for (const auto& [id, text] : options.settings)
        edits.parameterValues[id] = catalogue.valueFor (id, text);

    // The plug-in ignores an IR it cannot decode; the user should hear about it here instead.
    if (options.irA != juce::File())
        readWavInput (options.irA, "IR file");
    if (options.irB != juce::File())
        readWavInput (options.irB, "IR file");
    edits.irA = options.irA;
    edits.irB = options.irB;
    return edits;
}

InputAudio inputFor (const RenderOptions& options)
{
    if (options.useDemoInput)
        return { makeDemoRiff (demoSampleRate), demoSampleRate };
    return readWavInput (options.input, "input file");
}

juce::MemoryBlock stateFileContent (const juce::File& file)
{
    if (file == juce::File())
        return {};
    juce::MemoryBlock bytes;
    if (! file.existsAsFile())
        throw RenderError ("state file " + file.getFullPathName().toStdString() + " not found");
    if (! file.loadFileAsData (bytes))
        throw RenderError ("state file " + file.getFullPathName().toStdString() + " cannot be read");
    checkIsPluginState (bytes, "state file " + file.getFullPathName());
    return bytes;
}

void writeSummary (const RenderResult& result, const InputAudio& input, const juce::File& output, WavFormat format)
{
    const auto levels = measureLevels (result.output);
    const auto audioSeconds = result.output.getNumSamples() / input.sampleRate;
    const auto speed = result.wallSeconds > 0.0 ? audioSeconds / result.wallSeconds : 0.0;
    // A PCM file cannot hold what lies above full scale; say so rather than hide it.
    const auto clipped = levels.peakDbfs > 0.0 && clipsAboveFullScale (format);
    const auto clipNote = clipped ? " (above full scale: clipped in the file)" : "";
    std::fprintf (stderr, "velmora-render: %.2f s + %.2f s tail at %d Hz, latency %d samples, peak %s%s, RMS %s, %.1fx real time -> %s\n",
                  input.samples.getNumSamples() / input.sampleRate, result.tailSeconds, (int) input.sampleRate,
                  result.latencySamples, formatDbfs (levels.peakDbfs).toRawUTF8(), clipNote,
                  formatDbfs (levels.rmsDbfs).toRawUTF8(), speed, output.getFullPathName().toRawUTF8());
}
} // namespace

void runRenderJob (const RenderOptions& options, const juce::File& defaultBundle)
{
    // Everything the user gave is checked before the plug-in is touched.
    const auto edits = checkedEdits (options);
    const auto stateToLoad = options.presetName.isNotEmpty() ? presetState (options.presetName)
                                                             : stateFileContent (options.stateToLoad);
    const auto input = inputFor (options);
    const auto plan = planChannels (options.layout, input.samples.getNumChannels());
    const auto pluginInput = withChannelCount (input.samples, plan.inputs);

    auto plugin = loadPluginBundle (options.pluginBundle == juce::File() ? defaultBundle : options.pluginBundle,
                                    input.sampleRate, options.blockSize);

    const auto startingState = stateToLoad.isEmpty() ? readPluginState (plugin) : stateToLoad;
    restorePluginState (plugin, applyStateEdits (startingState, edits));

    ProgressBar bar (! options.quiet && input.samples.getNumSamples() > secondsBeforeProgressIsShown * input.sampleRate);
    const auto result = renderOffline (plugin, pluginInput, input.sampleRate, options.blockSize, plan,
                                       [&bar] (double done, double speed) { bar.update (done, speed); });
    bar.finish();
    const auto stateUsed = readPluginState (plugin);

    PendingOutputs outputs;
    outputs.stage (options.output, [&] (juce::OutputStream& s) { return writeWav (s, result.output, input.sampleRate, options.format); });
    if (options.inputCopy != juce::File())
        outputs.stage (options.inputCopy, [&] (juce::OutputStream& s) { return writeWav (s, input.samples, input.sampleRate, options.format); });
    if (options.picture != juce::File())
    {
        const auto picture = drawRenderPicture (input.samples, result.output, input.sampleRate);
        outputs.stage (options.picture, [&] (juce::OutputStream& s) { return writePng (s, picture); });
    }
    if (options.stateToSave != juce::File())
        outputs.stage (options.stateToSave, [&] (juce::OutputStream& s) { return s.write (stateUsed.getData(), stateUsed.getSize()); });
    outputs.commit();

    writeSummary (result, input, options.output, options.format);
}
} // namespace velmora_render
