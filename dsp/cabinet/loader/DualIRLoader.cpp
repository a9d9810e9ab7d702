/*
 * Takes requests for the two slots, records at once what each slot is to show, and sizes buffers,
 * ramps and engines for the host's format. A request is written under `requestMutex`, and `notify`
 * then wakes the worker once the lock is released. `prepare` also holds `engineBuildMutex`, taken
 * first, so no engine is being built while it works; a changed rate makes it queue both slots
 * again. `waitForPendingLoads` watches the same request flags until the slots settle.
 */
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "dsp/UsableSampleRate.h"
#include "dsp/cabinet/CrossfadeLaw.h"
#include "dsp/cabinet/loader/SlotResting.h"
#include "dsp/cabinet/StockCabinets.h"

#include <algorithm>
#include <utility>

namespace amp_dsp
{
DualIRLoader::DualIRLoader()
    : juce::Thread ("Kestrune_IRLoaderWorker")
{
    // Low but ordinary: JUCE's Linux mapping puts a background thread in the idle class,
    // which busy audio threads starve.
    startThread (juce::Thread::Priority::low);
}

DualIRLoader::~DualIRLoader()
{
    // The worker looks at the request between pieces of every build and answers within
    // milliseconds; waiting for it is safe, whereas killing it could leave a lock held.
    signalThreadShouldExit();
    // Comes after the exit flag is set, so a worker woken from its wait finds the flag.
    notify();
    stopThread (-1);
}

// Only scalars and the short name change here, since the host may ask from its audio thread;
// a saved copy the request or the slot still holds is let go by the worker.
void DualIRLoader::queueStockRequest (SlotState& s, int stockIndex)
{
    // Needs `requestMutex` held by the caller, as the fields below are read under it from other
    // threads.
    s.request.pending = true;
    s.request.isFile = false;
    s.request.stockIndex = stockIndex;
    s.request.path.clear();
    s.request.fallbackStockIndex = -1;
    s.request.onlyIfContentChanged = false;
    s.request.keepsNote = false;
    s.currentIsFile = false;
    s.currentStockIndex = stockIndex;
    // Remembered apart from the current source, so that a file requested later can still fall back
    // to this cabinet.
    s.stockChoice = stockIndex;
    s.currentPath.clear();
    s.displayName = getStockIR (stockIndex).displayName;
}

void DualIRLoader::requestStockIR (Slot slot, int stockIndex)
{
    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        auto& s = slotState (slot);
        queueStockRequest (s, stockIndex);
        s.note = {};
    }
    notify();
}

void DualIRLoader::requestFileIR (Slot slot, const juce::File& file)
{
    // A missing file leaves the slot, its name and its note as they were.
    if (! file.existsAsFile())
        return;

    // Dropped after the lock: the worker's copy of the file's audio may be large.
    IRRequest replaced;
    std::shared_ptr<const EmbeddedIR> replacedCopy;
    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        auto& s = slotState (slot);
        IRRequest request;
        request.pending = true;
        request.isFile = true;
        request.path = file.getFullPathName();
        // Until anything has played there is nothing to keep: a file that cannot be used
        // gives the stock cabinet asked for.
        request.fallbackStockIndex = s.hasSettled ? -1 : s.stockChoice;
        // Moves the old request out to a local declared before the lock, so whatever it holds is
        // freed when the function returns.
        replaced = std::exchange (s.request, std::move (request));

        // Choosing the same file again keeps its copy. For another source the copy no longer
        // matches the path, so the slot gives it up here.
        if (! (s.currentIsFile && s.currentPath == file.getFullPathName()))
            replacedCopy = std::move (s.currentEmbedded);
        s.currentIsFile = true;
        s.currentPath = file.getFullPathName();
        s.displayName = file.getFileNameWithoutExtension();
        s.note = { IRSourceOrigin::userFile, file.getFileName() };
    }
    notify();
}

juce::String DualIRLoader::getFilePath (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    const auto& s = slotState (slot);
    return s.currentIsFile ? s.currentPath : juce::String();
}

juce::String DualIRLoader::getDisplayName (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    return slotState (slot).displayName;
}

// Atomic, so unlike its neighbours it needs no lock.
int DualIRLoader::getIRSampleRate (Slot slot) const { return slotState (slot).irSampleRate.load(); }

bool DualIRLoader::isLoading (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    const auto& s = slotState (slot);
    // `pending` covers the wait for the worker, `loadInFlight` the time after the worker has taken
    // the request.
    return s.request.pending || s.loadInFlight;
}

bool DualIRLoader::isPrepared() const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    return prepared;
}

int DualIRLoader::getIRLengthMs (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    return slotState (slot).irLengthMs;
}

void DualIRLoader::setLevelMatch (Slot slot, bool shouldMatch)
{
    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        auto& s = slotState (slot);
        if (s.levelMatch == shouldMatch)
            return;
        s.levelMatch = shouldMatch;
        // A stock cabinet is never scaled, so nothing needs rebuilding. A request already pending
        // is left in place, since a rebuild of the current source would overwrite it.
        if (! s.currentIsFile || s.request.pending)
            return;
        s.request = rebuildOfCurrentSource (s);
    }
    notify();
}

bool DualIRLoader::getLevelMatch (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    return slotState (slot).levelMatch;
}

float DualIRLoader::getLevelMatchGainDb (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    return slotState (slot).levelMatchGainDb;
}

void DualIRLoader::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto newRate = usableSampleRate (spec.sampleRate);
    const auto newBlockSize = juce::jmax (64, (int) spec.maximumBlockSize);
    const auto newChannels = juce::jlimit (1, 2, (int) spec.numChannels);

    {
        // Build lock first, then request lock: code that takes both must keep this order, or two
        // threads could each hold one and wait for the other.
        const std::lock_guard<std::mutex> buildLock (engineBuildMutex);
        const std::lock_guard<std::mutex> lock (requestMutex);

        // The first call counts as a change. Later ones need more than half a hertz: 44100 to
        // 44100.3 keeps the engines' IRs, 44100 to 48000 rebuilds them.
        const auto rateChanged = ! prepared || std::abs (newRate - sampleRate) > 0.5;
        sampleRate = newRate;
        blockSize = newBlockSize;
        numChannels = newChannels;

        const auto sizeAndClear = [this] (juce::AudioBuffer<float>& buffer)
        {
            // Reallocates only when the shape differs; a repeated `prepare` with the same format
            // just clears.
            if (buffer.getNumChannels() != numChannels || buffer.getNumSamples() != blockSize)
                buffer.setSize (numChannels, blockSize);
            buffer.clear();
        };

        sizeAndClear (dryBuffer);
        dryHistory.prepare (numChannels, primingLength (longestRestingIR (blockSize), blockSize), blockSize);
        // Resetting a ramp also jumps it to its target, so settings made before playback apply
        // from the first sample.
        blendRamp.reset (sampleRate, 0.02);
        wetRamp.reset (sampleRate, 0.02);
        phaseBRamp.reset (sampleRate, 0.015);

        const juce::dsp::ProcessSpec engineSpec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };
        // 20 ms: 960 samples at 48 kHz, 882 at 44.1 kHz, and never fewer than 64.
        const auto fadeLength = juce::jmax (64, juce::roundToInt (sampleRate * 0.02));
        // One entry more than the steps, so that both ends of the fade, 0 and `fadeLength`, have a
        // weight.
        fadeWeights.resize ((size_t) fadeLength + 1);
        for (int i = 0; i <= fadeLength; ++i)
            fadeWeights[(size_t) i] = crossfadeWeight ((float) i / (float) fadeLength);

        for (auto& s : slots)
        {
            sizeAndClear (s.wetBuffer);
            sizeAndClear (s.incomingBuffer);
            s.fadeLength = fadeLength;
            s.engineIsStale = false;   // prepared afresh, as the cleared history
            finishCrossfade (s);
            for (auto& engine : s.engines)
                engine.prepare (engineSpec);
        }

        if (rateChanged)
        {
            ++rateGeneration;
            for (auto& s : slots)
            {
                s.switchImmediately.store (true);
                // Drops an engine that was Ready but not yet claimed: it was built for the old
                // rate and must not be picked up by the next `process`.
                s.fadeState.store (Idle, std::memory_order_release);
                // A newer request already waiting is kept, as it will be built at the new rate
                // anyway.
                if (! s.request.pending)
                    s.request = rebuildOfCurrentSource (s);
            }
        }

        noAudioSinceReset = true;
        prepared = true;
    }
    // Also starts the requests made before the first `prepare`, which had to wait for it.
    notify();
}

bool DualIRLoader::waitForPendingLoads (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        bool busy = false, canProgress = true;
        {
            const std::lock_guard<std::mutex> lock (requestMutex);
            for (const auto& s : slots)
                busy = busy || s.request.pending || s.loadInFlight;
            canProgress = prepared;
        }

        // Tested before the deadline, so an idle loader gives true even with a timeout of zero.
        if (! busy)
            return true;

        // Only processing moves a crossfade on, and the caller is the one that processes.
        const auto stalledOnCrossfade = workerWaitsOnCrossfade.load()
                                        && std::any_of (slots.begin(), slots.end(), [] (const SlotState& s)
                                                        { return s.fadeState.load() == Crossfading; });
        const auto remainingMs = deadline - juce::Time::getMillisecondCounterHiRes();
        // Gives up at once where waiting cannot help: unprepared, nothing is built, and a stalled
        // crossfade needs this caller to process more audio.
        if (! canProgress || stalledOnCrossfade || remainingMs <= 0.0)
            return false;

        // Waits at most 5 ms before looking again, so a missed signal costs little. With 3 ms left
        // it waits 3, and with 0.4 ms left it waits 1.
        loadSettled.wait ((int) juce::jlimit (1.0, 5.0, remainingMs));
    }
}
} // namespace amp_dsp
