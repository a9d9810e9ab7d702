/*
 * Turns sample vectors into WAV files in a temporary directory, asks a loader to read them and
 * passes buffers through it. A test requests its IRs, calls prepare, waits in settle and then runs
 * audio. Signals are passed by value, so processing in place leaves the caller's buffer unchanged.
 */
#pragma once

// A loader with a folder of IR files written by the test, and helpers that run signals
// through it in host-sized blocks.
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

namespace cabinet_test
{
struct TempFolder
{
    // Declared before dir, whose initialiser takes its path from here.
    juce::TemporaryFile temp;
    juce::File dir { temp.getFile() };
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }
};

using Slot = amp_dsp::DualIRLoader::Slot;

// Convolving a constant with a one-tap impulse just scales it by the gain, so the output level
// tells which IR is sounding.
inline juce::AudioBuffer<float> constantSignal (int numChannels, int numSamples, float value = 1.0f)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, numSamples);
    return b;
}

// A fixed seed repeats the same noise on every run. One generator fills the channels in turn, so
// they differ from each other.
inline juce::AudioBuffer<float> noiseSignal (int numChannels, int numSamples, juce::int64 seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> b (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    return b;
}

/** Runs `signal` through the loader in place, in host blocks of `hostBlock` samples. */
inline juce::AudioBuffer<float> processInBlocks (amp_dsp::DualIRLoader& loader, juce::AudioBuffer<float> signal, int hostBlock)
{
    // The block refers to the buffer's own samples, so what the loader writes is what gets
    // returned.
    juce::dsp::AudioBlock<float> whole (signal);
    // The last block may be short: 1000 samples in blocks of 512 run as 512 and 488. hostBlock
    // must be above 0 for the loop to advance.
    for (int start = 0; start < signal.getNumSamples(); start += hostBlock)
        loader.process (whole.getSubBlock ((size_t) start, (size_t) juce::jmin (hostBlock, signal.getNumSamples() - start)));
    return signal;
}

struct LoaderHarness
{
    TempFolder folder;
    // Declared after folder, so it is destroyed first, while the directory still exists.
    amp_dsp::DualIRLoader loader;

    juce::File irFile (const juce::String& name, const std::vector<std::vector<float>>& ir, int rate = 48000)
    {
        return writeFile (folder.file (name + ".wav"), floatWav (ir, rate));
    }

    void loadFile (Slot slot, const juce::String& name, const std::vector<std::vector<float>>& ir, int rate = 48000)
    {
        loader.requestFileIR (slot, irFile (name, ir, rate));
    }

    // The default block size matches the default hostBlock of run and runConstant; change them
    // together.
    void prepare (double rate = 48000.0, int block = 512, int channels = 2)
    {
        loader.prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
    }

    // A failed ASSERT leaves only this function, so the calling test carries on unless it checks
    // for a fatal failure.
    void settle() { ASSERT_TRUE (loader.waitForPendingLoads (20000)); }

    juce::AudioBuffer<float> run (juce::AudioBuffer<float> signal, int hostBlock = 512)
    {
        return processInBlocks (loader, std::move (signal), hostBlock);
    }

    /** Slot A plays 0.5, crossfades towards 0.25, and a request for 0.125 waits for the fade. */
    void startCrossfadeWithARequestWaiting()
    {
        loadFile (Slot::A, "first", { impulse (0.5f) });
        loader.requestStockIR (Slot::B, 0);
        prepare();
        settle();
        runConstant (512);

        loadFile (Slot::A, "second", { impulse (0.25f) });
        settle();
        // Only 64 samples, about 1.3 ms at 48 kHz, so the fade has begun but not ended when the
        // third request arrives.
        runConstant (64);
        loadFile (Slot::A, "third", { impulse (0.125f) });
        EXPECT_FALSE (loader.waitForPendingLoads (2000)) << "nothing moves until more audio runs";
    }

    juce::AudioBuffer<float> runConstant (int numSamples, float value = 1.0f, int hostBlock = 512)
    {
        return run (constantSignal (2, numSamples, value), hostBlock);
    }
};
} // namespace cabinet_test
