// Prints what the cabinet stage costs: two 2048-tap slots at 48 kHz stereo in steady state
// at blend 0.5 and at blend 0 (where B rests), and during an engine crossfade (blocks of 64
// and 512); the block in which a resting slot is fed the dry history to run again, for 2048
// taps and for the longest IR that rests at that block size; and the worker's time to
// decode, resample and build an engine for a two-second 44.1 kHz stereo file.
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRResampler.h"
#include "dsp/cabinet/loader/SlotResting.h"
#include "ToolCommandLine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using amp_dsp::DualIRLoader;
using amp_dsp::maxRestingIRLength;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr double rate = 48000.0;

double secondsSince (Clock::time_point start) { return std::chrono::duration<double> (Clock::now() - start).count(); }

juce::AudioBuffer<float> noise (int numSamples)
{
    juce::Random random (1);
    juce::AudioBuffer<float> b (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    return b;
}

// Runs `numSamples` of audio in `block`-sized calls; returns the time spent in process.
double processFor (DualIRLoader& loader, juce::AudioBuffer<float>& audio, int block, int numSamples)
{
    juce::dsp::AudioBlock<float> view (audio);
    double seconds = 0.0;
    for (int done = 0; done < numSamples; done += block)
    {
        const auto start = Clock::now();
        loader.process (view.getSubBlock (0, (size_t) block));
        seconds += secondsSince (start);
    }
    return seconds;
}

void printCost (const char* what, int block, double seconds, int numSamples)
{
    const auto audioSeconds = numSamples / rate;
    std::printf ("%-34s block %4d: %7.1f ns/sample, %5.2f %% of one core\n", what, block,
                 seconds / numSamples * 1e9, 100.0 * seconds / audioSeconds);
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** Stock cabinets 0 in A and 2 in B at the given blend, prepared and run for a second. */
std::unique_ptr<DualIRLoader> settledLoader (int block, float blend, bool rests, juce::AudioBuffer<float>& audio)
{
    auto loader = std::make_unique<DualIRLoader>();
    loader->setRestsSilentSlots (rests);
    loader->requestStockIR (DualIRLoader::Slot::A, 0);
    loader->requestStockIR (DualIRLoader::Slot::B, 2);
    loader->setBlend (blend);
    loader->prepare ({ rate, (juce::uint32) block, 2 });
    loader->waitForPendingLoads (10000);
    processFor (*loader, audio, block, 48000);
    return loader;
}

void benchSteadyState (int block, float blend, bool rests, const char* what)
{
    auto audio = noise (block);
    auto loader = settledLoader (block, blend, rests, audio);
    const int steadySamples = 48000 * 10;
    printCost (what, block, processFor (*loader, audio, block, steadySamples), steadySamples);
}

void benchProcessing (int block)
{
    benchSteadyState (block, 0.5f, true, "steady state, blend 0.5");
    benchSteadyState (block, 0.0f, true, "steady state, blend 0 (B rests)");
    benchSteadyState (block, 0.0f, false, "steady state, blend 0, B kept running");

    auto audio = noise (block);
    auto settled = settledLoader (block, 0.5f, true, audio);
    auto& loader = *settled;

    // Crossfades in both slots, timing only the 960 samples that each fade lasts.
    double fadeSeconds = 0.0;
    int fadeSamples = 0;
    for (int i = 0; i < 100; ++i)
    {
        loader.requestStockIR (DualIRLoader::Slot::A, i % 2 == 0 ? 1 : 0);
        loader.requestStockIR (DualIRLoader::Slot::B, i % 2 == 0 ? 0 : 2);
        loader.waitForPendingLoads (10000);
        const auto fadeLength = (960 / block + 1) * block;
        fadeSeconds += processFor (loader, audio, block, fadeLength);
        fadeSamples += fadeLength;
    }
    printCost ("during crossfades in both slots", block, fadeSeconds, fadeSamples);
}

juce::File writeStereoFile (int length, double fileRate)
{
    auto file = juce::File::createTempFile (".wav");
    juce::AudioBuffer<float> ir (2, length);
    juce::Random random (2);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ir.setSample (ch, i, (random.nextFloat() - 0.5f) * std::exp (-i / 8000.0f));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), fileRate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
    return file;
}

// B rests at blend 0 with an IR of `irLength` taps; each time the blend moves to 0.5 the
// block that feeds B the dry history is timed, against the blocks of steady state around it.
void benchCatchingUp (int block, int irLength)
{
    const auto file = writeStereoFile (irLength, rate);
    DualIRLoader loader;
    loader.requestStockIR (DualIRLoader::Slot::A, 0);
    loader.requestFileIR (DualIRLoader::Slot::B, file);
    loader.prepare ({ rate, (juce::uint32) block, 2 });
    loader.waitForPendingLoads (10000);

    auto audio = noise (block);
    const auto rampAndRest = (1000 / block + 2) * block;
    processFor (loader, audio, block, rampAndRest);

    std::vector<double> catchingUp, running;
    for (int i = 0; i < 200; ++i)
    {
        loader.setBlend (0.5f);
        catchingUp.push_back (processFor (loader, audio, block, block));
        processFor (loader, audio, block, rampAndRest);   // the ramp ends
        running.push_back (processFor (loader, audio, block, block));
        loader.setBlend (0.0f);
        processFor (loader, audio, block, rampAndRest);   // B rests again
    }

    const auto blockSeconds = block / rate;
    std::printf ("block where B (%5d taps) runs again, block %4d: %7.1f us (%5.1f %% of the block's time), "
                 "steady blend 0.5 block %6.1f us (median of %zu)\n",
                 irLength, block, medianOf (catchingUp) * 1e6, 100.0 * medianOf (catchingUp) / blockSeconds,
                 medianOf (running) * 1e6, catchingUp.size());
    file.deleteFile();
}

void benchWorkerBuild()
{
    const auto file = writeStereoFile (88200, 44100.0);
    const int runs = 5;
    std::vector<double> decode, resample, build;

    for (int i = 0; i < runs; ++i)
    {
        auto start = Clock::now();
        amp_dsp::LoadedIR ir;
        amp_dsp::loadIRBuffer ({ true, true, 0, file.getFullPathName() }, ir);
        decode.push_back (secondsSince (start));

        start = Clock::now();
        auto atRate = amp_dsp::resampleIR (std::move (ir.buffer), ir.nativeRate, rate);
        resample.push_back (secondsSince (start));

        start = Clock::now();
        juce::dsp::Convolution engine { juce::dsp::Convolution::NonUniform { 256 } };
        engine.loadImpulseResponse (std::move (atRate), rate, juce::dsp::Convolution::Stereo::yes,
                                    juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        engine.prepare ({ rate, 512, 2 });
        build.push_back (secondsSince (start));
    }

    DualIRLoader loader;
    loader.requestStockIR (DualIRLoader::Slot::B, 0);
    loader.prepare ({ rate, 512, 2 });
    loader.waitForPendingLoads (10000);
    const auto start = Clock::now();
    loader.requestFileIR (DualIRLoader::Slot::A, file);
    loader.waitForPendingLoads (60000);
    const auto endToEnd = secondsSince (start);

    std::printf ("worker, 2 s 44.1 kHz stereo file (median of %d): decode %.1f ms, resample %.1f ms, engine build %.1f ms; "
                 "request to ready %.1f ms\n",
                 runs, medianOf (decode) * 1e3, medianOf (resample) * 1e3, medianOf (build) * 1e3, endToEnd * 1e3);
    file.deleteFile();
}
} // namespace

int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "cabinet-bench",
        "Prints what the cabinet stage costs on the audio thread at 64 and 512 samples a block, what a resting "
        "slot's catch-up costs, and how long the worker takes to build an IR.");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;

    for (int block : { 64, 512 })
        benchProcessing (block);
    for (int block : { 64, 512 })
        for (int irLength : { 2048, maxRestingIRLength })
            if (irLength <= amp_dsp::longestRestingIR (block))
                benchCatchingUp (block, irLength);
    benchWorkerBuild();
    return 0;
}
