// Prints what a copy of a user IR costs the saved state: its size with the longest copy
// (two seconds, stereo, 96 kHz, 24-bit), the time to save and to restore it, beside a state
// of stock cabinets and one naming the file without a copy, as states were saved before.
// Saves and restores run on the message thread; restores go to a fresh processor at 96 kHz,
// and "until loaded" adds the worker's decode, engine build and copy. Medians of RUNS runs
// (default 15): state-bench [RUNS].
#include "plugin/CleanAmpProcessor.h"
#include "dsp/cabinet/EmbeddedIR.h"
#include "bench/BenchArguments.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using Slot = amp_dsp::DualIRLoader::Slot;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr double rate = 96000.0;

double millisecondsOf (const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

juce::AudioBuffer<float> longStereoIR()
{
    juce::Random random (7);
    juce::AudioBuffer<float> ir (2, (int) (2.0 * rate));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ir.setSample (ch, i, (random.nextFloat() - 0.5f) * std::exp (-3.0f * (float) i / (float) rate));
    return ir;
}

void writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& ir)
{
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
}

struct Processor
{
    CleanAmpProcessor processor;
    Processor() { processor.getIRLoader().prepare ({ rate, 512, 2 }); }
    bool settle() { return processor.getIRLoader().waitForPendingLoads (60000); }
};

/** Saves from `source` and restores its state (or `toRestore`) in fresh processors. */
void report (const char* what, Processor& source, const juce::MemoryBlock* toRestore, int runs)
{
    std::vector<double> save, restoreCall, untilLoaded;
    juce::MemoryBlock saved;

    for (int run = 0; run < runs; ++run)
    {
        save.push_back (millisecondsOf ([&] { source.processor.getStateInformation (saved); }));
        const auto& state = toRestore != nullptr ? *toRestore : saved;

        Processor fresh;
        fresh.settle();
        restoreCall.push_back (millisecondsOf ([&] { fresh.processor.setStateInformation (state.getData(), (int) state.getSize()); }));
        Processor another;
        another.settle();
        untilLoaded.push_back (millisecondsOf ([&]
        {
            another.processor.setStateInformation (state.getData(), (int) state.getSize());
            another.settle();
        }));
    }

    const auto size = toRestore != nullptr ? toRestore->getSize() : saved.getSize();
    // A state handed in was not saved by this code: no save time to show for it.
    const auto saveTime = toRestore != nullptr ? juce::String ("-") : juce::String (median (save), 2);
    std::printf ("%-44s %8zu bytes  save %6s ms  restore call %6.2f ms  until loaded %6.2f ms\n", what, size,
                 saveTime.toRawUTF8(), median (restoreCall), median (untilLoaded));
}
} // namespace

int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "state-bench",
        "Prints what a copy of a user IR costs the saved state: its size with a two-second stereo 96 kHz copy and the "
        "time to save and restore it, beside a state of stock cabinets and one naming the file without a copy. "
        "Medians of RUNS runs.",
        "[options] [RUNS]");
    int runs = 15;
    if (const auto exitNow = velmora_bench::parseRunCount (commandLine, runs, argc, argv))
        return *exitNow;
    const juce::ScopedJuceInitialiser_GUI juceInit;

    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    const auto file = folder.getChildFile ("Long Cab.wav");
    const auto ir = longStereoIR();
    writeWav24 (file, ir);

    std::vector<double> copyBuild;
    for (int run = 0; run < runs; ++run)
        copyBuild.push_back (millisecondsOf ([&] { amp_dsp::makeEmbeddedIR (ir, rate, "Long Cab.wav"); }));
    std::printf ("copy built on the worker (2 s stereo 96 kHz): %.2f ms, median of %d\n", median (copyBuild), runs);

    Processor stockOnly;
    stockOnly.settle();
    report ("stock cabinets (no copy, as before)", stockOnly, nullptr, runs);

    Processor chosen;
    chosen.processor.getIRLoader().requestFileIR (Slot::B, file);
    if (! chosen.settle())
        return 1;

    auto xml = chosen.processor.createStateXml();
    xml->deleteAllChildElementsWithTagName ("EMBEDDED_IR");
    juce::MemoryBlock pathOnly;
    juce::AudioProcessor::copyXmlToBinary (*xml, pathOnly);
    report ("file named, no copy (an older state)", chosen, &pathOnly, runs);
    report ("file named with its copy, file present", chosen, nullptr, runs);
    file.deleteFile();
    report ("file named with its copy, file gone", chosen, nullptr, runs);

    folder.deleteRecursively();
    return 0;
}
