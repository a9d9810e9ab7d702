/*
 * Carries one render from checked options to committed files. The edits, starting state, input and
 * channel plan are settled first, then the outputs are opened through PendingOutputs, and only
 * then is the plug-in loaded and given its state. renderOffline pulls input through readInput and
 * pushes output through takeOutput, so the WAV files, the picture overviews and the level
 * measurement are fed block by block as the audio passes. Afterwards the writers are finished,
 * picture and state are written, and commit() comes last before the summary.
 */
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

#include "dsp/cabinet/EmbeddedIR.h"
#include "dsp/files/OutsideFile.h"

#include <cstdio>
#include <optional>

namespace velmora_render
{
namespace
{
// Shorter inputs finish before a bar would tell anything.
constexpr double secondsBeforeProgressIsShown = 4.0;

// The most a saved state can hold: two embedded IR copies at their largest, and the rest of the
// XML with room to spare.
constexpr size_t largestStateFile = 2 * (size_t) amp_dsp::maxEmbeddedBase64Length + 1024 * 1024;

// Opening an IR serves purely as a check here: the reader is discarded and the edits keep just the
// path. If an ID is set more than once, the last value stands, because the settings are applied in
// the order given.
StateEdits checkedEdits (const RenderOptions& options)
{
    StateEdits edits;
    const ParameterCatalogue catalogue;
    for (const auto& [id, text] : options.settings)
        edits.parameterValues[id] = catalogue.valueFor (id, text);

    // The plug-in ignores an IR it cannot decode; the user should hear about it here instead.
    if (options.irA != juce::File())
        openWavInput (options.irA, "IR file");
    if (options.irB != juce::File())
        openWavInput (options.irB, "IR file");
    edits.irA = options.irA;
    edits.irB = options.irB;
    return edits;
}

std::unique_ptr<InputAudio> inputFor (const RenderOptions& options)
{
    if (options.useDemoInput)
        return inputFromMemory (makeDemoRiff (demoSampleRate), demoSampleRate);
    return openWavInput (options.input, "input file");
}

juce::MemoryBlock stateFileContent (const juce::File& file)
{
    // No state file gives an empty block, which runRenderJob takes as the cue to start from the
    // plug-in's own state.
    if (file == juce::File())
        return {};
    const auto where = "state file " + file.getFullPathName();
    auto contents = amp_dsp::readOutsideFile (file, largestStateFile);
    if (contents.status.problem == amp_dsp::OutsideFileProblem::missing)
        throw RenderError ((where + " not found").toStdString());
    if (! contents.status.usable())
        throw RenderError ((where + ": " + contents.status.reason).toStdString());
    checkIsPluginState (contents.data, where);
    // The move is needed because a member of a local object is not moved implicitly on return;
    // without it the whole block would be copied.
    return std::move (contents.data);
}

void writeSummary (const RenderResult& result, const InputAudio& input, const Levels& levels, const RenderOptions& options)
{
    const auto sampleRate = input.getSampleRate();
    // Seconds of audio per second of work: 480000 samples at 48000 Hz rendered in 2 s give 5.0. A
    // wall time of zero gives 0.0 instead of a division by zero.
    const auto speed = result.wallSeconds > 0.0 ? (double) result.outputLength / sampleRate / result.wallSeconds : 0.0;
    // A PCM file cannot hold what lies above full scale; say so rather than hide it.
    const auto clipped = levels.peakDbfs > 0.0 && clipsAboveFullScale (options.format);
    const auto clipNote = clipped ? " (above full scale: clipped in the file)" : "";
    juce::StringArray warnings;
    for (const auto& warning : { input.getWarning(), result.warning })
        if (warning.isNotEmpty())
            warnings.add ("warning: " + warning);
    const auto warningNote = warnings.isEmpty() ? juce::String() : "; " + warnings.joinIntoString ("; ");

    // The toRawUTF8() pointers reach into temporary strings that live until this call ends, so
    // they must not be stored in variables beforehand.
    std::fprintf (stderr,
                  "velmora-render: %.2f s + %.2f s tail at %d Hz, latency %d samples, peak %s%s, RMS %s, "
                  "loudness %s, true peak %s, %.1fx real time -> %s%s\n",
                  (double) input.getLength() / sampleRate, result.tailSeconds, (int) sampleRate, result.latencySamples,
                  formatDbfs (levels.peakDbfs).toRawUTF8(), clipNote, formatDbfs (levels.rmsDbfs).toRawUTF8(),
                  formatLevel (levels.loudnessLufs, "LUFS").toRawUTF8(), formatLevel (levels.truePeakDbtp, "dBTP").toRawUTF8(),
                  speed, options.output.getFullPathName().toRawUTF8(), warningNote.toRawUTF8());
}

/** A WAV output written while the render runs; a refusal is reported with the system's reason. */
class StreamedWav
{
public:
    StreamedWav (PendingOutputs& outputs, juce::OutputStream& stream, double sampleRate, int channels, WavFormat format)
        : pending (outputs), destination (stream), writer (stream, sampleRate, channels, format)
    {
    }

    void write (const juce::AudioBuffer<float>& audio, int count)
    {
        if (! writer.write (audio, count))
            failed();
    }

    void finish()
    {
        if (! writer.finish())
            failed();
    }

private:
    // Relies on refused() throwing or otherwise not coming back, since returning from a
    // [[noreturn]] function is undefined behaviour.
    [[noreturn]] void failed() { pending.refused (destination, "the WAV writer refused the audio"); }

    // Held by reference, so both must outlive this object. runRenderJob declares its
    // PendingOutputs before any StreamedWav, and locals are destroyed in reverse order.
    PendingOutputs& pending;
    juce::OutputStream& destination;
    WavStreamWriter writer;
};
} // namespace

void runRenderJob (const RenderOptions& options, const juce::File& defaultBundle)
{
    // Everything the user gave is checked before the plug-in is touched.
    const auto edits = checkedEdits (options);
    // A preset takes precedence here; checkedOptions has already refused a command line that gives
    // both.
    const auto stateToLoad = options.presetName.isNotEmpty() ? presetState (options.presetName)
                                                             : stateFileContent (options.stateToLoad);
    auto input = inputFor (options);
    const auto sampleRate = input->getSampleRate();
    const auto plan = planChannels (options.layout, input->getNumChannels());

    // So are the places the results go, before any of them is written.
    PendingOutputs outputs;
    for (const auto& read : { options.input, options.irA, options.irB, options.stateToLoad })
        outputs.protect (read);
    auto& outputStream = outputs.open (options.output);
    // A null pointer marks an output that was not asked for; later steps test these pointers, or
    // the optionals filled because of them.
    auto* inputCopyStream = options.inputCopy != juce::File() ? &outputs.open (options.inputCopy) : nullptr;
    auto* pictureStream = options.picture != juce::File() ? &outputs.open (options.picture) : nullptr;
    auto* stateStream = options.stateToSave != juce::File() ? &outputs.open (options.stateToSave) : nullptr;

    auto plugin = loadPluginBundle (options.pluginBundle == juce::File() ? defaultBundle : options.pluginBundle,
                                    sampleRate, options.blockSize);
    // With no state to load, the edits go on top of what the freshly loaded plug-in reports, so
    // both cases restore a complete edited state.
    const auto startingState = stateToLoad.isEmpty() ? readPluginState (plugin) : stateToLoad;
    restorePluginState (plugin, applyStateEdits (startingState, edits));

    StreamedWav outputWav (outputs, outputStream, sampleRate, plan.outputs, options.format);
    std::optional<StreamedWav> inputCopy;
    if (inputCopyStream != nullptr)
        inputCopy.emplace (outputs, *inputCopyStream, sampleRate, input->getNumChannels(), options.format);
    // The input's length is known now, but the output's arrives with takeOutput.begin, so
    // outputOverview is filled there.
    std::optional<SignalOverviewBuilder> inputOverview, outputOverview;
    if (pictureStream != nullptr)
        inputOverview.emplace (input->getNumChannels(), sampleRate, input->getLength());
    LevelMeasurement levels (plan.outputs, sampleRate);

    // Reused by each readInput call, so count must not exceed options.blockSize.
    juce::AudioBuffer<float> fileBlock (input->getNumChannels(), options.blockSize);
    auto readInput = [&] (juce::AudioBuffer<float>& block, juce::int64 start, int count)
    {
        input->read (fileBlock, start, count);
        if (inputCopy)
            inputCopy->write (fileBlock, count);
        if (inputOverview)
            inputOverview->add (fileBlock, count);
        // Conversion to the plug-in's channel count comes last: the saved copy and the overview
        // get the input with its own channels.
        copyWithChannelCount (fileBlock, input->getNumChannels(), count, block, plan.inputs);
    };
    OutputConsumer takeOutput;
    takeOutput.begin = [&] (juce::int64 outputLength)
    {
        if (pictureStream != nullptr)
            outputOverview.emplace (plan.outputs, sampleRate, outputLength);
    };
    takeOutput.take = [&] (const juce::AudioBuffer<float>& block, int count)
    {
        outputWav.write (block, count);
        levels.add (block, count);
        if (outputOverview)
            outputOverview->add (block, count);
    };

    // At 48000 Hz the bar appears for inputs of more than 192000 samples.
    ProgressBar bar (! options.quiet && input->getLength() > secondsBeforeProgressIsShown * sampleRate);
    const auto result = renderOffline (plugin, input->getLength(), readInput, sampleRate, options.blockSize, plan, takeOutput,
                                       [&bar] (double done, double speed) { bar.update (done, speed); });
    // Ends the bar's line now; left to the destructor, the newline would come after the summary.
    bar.finish();

    outputWav.finish();
    if (inputCopy)
        inputCopy->finish();
    if (pictureStream != nullptr)
    {
        // Dereferencing outputOverview depends on takeOutput.begin having run during the render.
        const auto picture = drawRenderPicture (inputOverview->result(), outputOverview->result(), sampleRate);
        if (! writePng (*pictureStream, picture))
            outputs.refused (*pictureStream, "the picture could not be encoded");
    }
    if (stateStream != nullptr)
    {
        // Read back from the plug-in after the render, so the file holds the state with the edits
        // applied rather than the one loaded.
        const auto stateUsed = readPluginState (plugin);
        stateStream->write (stateUsed.getData(), stateUsed.getSize());
    }
    // Must follow the last write to each stream. An exception from any step above skips it, and
    // the summary then is not printed either.
    outputs.commit();

    writeSummary (result, *input, levels.result(), options);
}
} // namespace velmora_render
