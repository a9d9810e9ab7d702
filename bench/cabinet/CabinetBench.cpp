// Prints what the cabinet stage costs: two 2048-tap slots at 48 kHz stereo in steady state
// and during an engine crossfade (blocks of 64 and 512), and the worker's time to decode,
// resample and build an engine for a two-second 44.1 kHz stereo file.
#include "dsp/cabinet/DualIRLoader.h"
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRResampler.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using amp_dsp::DualIRLoader;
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

void benchProcessing (int block)
{
    DualIRLoader loader;
    loader.requestStockIR (DualIRLoader::Slot::A, 0);
    loader.requestStockIR (DualIRLoader::Slot::B, 2);
    loader.setBlend (0.5f);
    loader.prepare ({ rate, (juce::uint32) block, 2 });
    loader.waitForPendingLoads (10000);

    auto audio = noise (block);
    processFor (loader, audio, block, 48000);
    const int steadySamples = 48000 * 10;
    printCost ("steady state, two 2048-tap slots", block, processFor (loader, audio, block, steadySamples), steadySamples);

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

juce::File writeTwoSecondStereoFile()
{
    auto file = juce::File::createTempFile (".wav");
    juce::AudioBuffer<float> ir (2, 88200);
    juce::Random random (2);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 88200; ++i)
            ir.setSample (ch, i, (random.nextFloat() - 0.5f) * std::exp (-i / 8000.0f));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
    return file;
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

void benchWorkerBuild()
{
    const auto file = writeTwoSecondStereoFile();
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

int main()
{
    for (int block : { 64, 512 })
        benchProcessing (block);
    benchWorkerBuild();
    return 0;
}
