// The loader's worker thread: takes requests, decodes and resamples them, and builds the
// convolution engine into the slot's inactive engine for the audio thread to claim.
#include "dsp/cabinet/DualIRLoader.h"
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRLevelMatch.h"
#include "dsp/cabinet/IRResampler.h"

namespace amp_dsp
{
void DualIRLoader::run()
{
    while (! threadShouldExit())
    {
        bool isPrepared;
        {
            const std::lock_guard<std::mutex> lock (requestMutex);
            isPrepared = prepared;
        }

        if (! isPrepared)
        {
            wait (25);
            continue;
        }

        bool tookRequest = false;
        for (auto& s : slots)
        {
            if (threadShouldExit())
                break;
            tookRequest = serviceSlot (s) || tookRequest;
        }

        if (! tookRequest)
            wait (50);
    }
}

bool DualIRLoader::serviceSlot (SlotState& slot)
{
    IRRequest request;
    double targetRate;
    int requestedRateGeneration;
    bool levelMatch;
    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        if (! slot.request.pending)
            return false;
        request = slot.request;
        slot.request.pending = false;
        slot.loadInFlight = true;
        targetRate = sampleRate;
        requestedRateGeneration = rateGeneration;
        levelMatch = slot.levelMatch && request.isFile;
    }

    LoadedIR loaded;
    const auto ok = loadIRBuffer (request, loaded);
    const auto lengthMs = ok ? juce::roundToInt (1000.0 * loaded.buffer.getNumSamples() / loaded.nativeRate) : 0;
    auto gain = 1.0f;

    if (ok)
    {
        auto ir = resampleIR (std::move (loaded.buffer), loaded.nativeRate, targetRate, [this] { return threadShouldExit(); });
        if (levelMatch)
        {
            gain = levelMatchGain (ir);
            ir.applyGain (gain);
        }
        handOver (slot, std::move (ir), loaded.nativeRate, requestedRateGeneration);
    }

    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        // A newer request has already set the name it wants shown.
        if (ok && ! slot.request.pending)
        {
            slot.displayName = loaded.name;
            slot.irLengthMs = lengthMs;
            slot.levelMatchGainDb = juce::Decibels::gainToDecibels (gain, -200.0f);
        }
        slot.loadInFlight = false;
    }
    loadSettled.signal();
    return true;
}

bool DualIRLoader::waitForInactiveEngine (SlotState& slot)
{
    for (;;)
    {
        auto expected = (int) Ready;
        // A Ready engine not yet claimed is replaced by the newer IR.
        if (slot.fadeState.compare_exchange_strong (expected, Idle, std::memory_order_acq_rel)
            || expected == Idle)
            break;

        if (threadShouldExit())
            break;

        workerWaitsOnCrossfade.store (true);
        juce::Thread::sleep (2);
    }

    workerWaitsOnCrossfade.store (false);
    return ! threadShouldExit();
}

void DualIRLoader::handOver (SlotState& slot, juce::AudioBuffer<float> ir, double nativeRate, int requestedRateGeneration)
{
    if (! waitForInactiveEngine (slot))
        return;

    const std::lock_guard<std::mutex> buildLock (engineBuildMutex);

    // prepare changed the rate since this IR was resampled and has queued the slot again.
    if (requestedRateGeneration != rateGeneration)
        return;

    const auto stereo = ir.getNumChannels() > 1 ? juce::dsp::Convolution::Stereo::yes : juce::dsp::Convolution::Stereo::no;
    auto& engine = slot.engines[(size_t) (1 - slot.activeEngine)];

    engine.loadImpulseResponse (std::move (ir), sampleRate, stereo,
                                juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    // Preparing builds the engine synchronously here, so it is complete when published,
    // and disposes of the previous IR on this thread rather than the audio thread.
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    engine.reset();

    slot.irSampleRate.store (juce::roundToInt (nativeRate));
    slot.fadeState.store (Ready, std::memory_order_release);
}
} // namespace amp_dsp
