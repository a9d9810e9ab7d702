// The loader's worker thread: takes requests, decodes and resamples them, and builds the
// convolution engine into the slot's inactive engine for the audio thread to claim.
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRLevelMatch.h"
#include "dsp/cabinet/IRResampler.h"
#include "dsp/files/AbandonableRead.h"

#include <utility>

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

namespace
{
// What a save stores for the loaded source: the audio of a user file as loaded, before any
// conversion to the processing rate; the saved copy itself when that is what loaded.
std::shared_ptr<const EmbeddedIR> copyToSave (const IRRequest& request, const LoadedIR& loaded)
{
    if (loaded.origin == IRSourceOrigin::userFile)
        return makeEmbeddedIR (loaded.buffer, loaded.nativeRate, fileNameOfPath (request.path));
    if (loaded.origin != IRSourceOrigin::embeddedCopy)
        return nullptr;
    // A copy longer than what plays (an older save, or another program's) is saved as played.
    return loaded.cutToPlayingLength ? makeEmbeddedIR (loaded.buffer, loaded.nativeRate, request.embedded->fileName)
                                     : request.embedded;
}
} // namespace

void DualIRLoader::setFileAccess (FileAccess access)
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    fileAccess = std::move (access);
}

UserIRFileBytes DualIRLoader::readWithoutBeingHeld (SlotState& slot, const FileAccess& access, const juce::String& path)
{
    const auto stopWaiting = [this, &slot]
    {
        if (threadShouldExit())
            return true;
        {
            const std::lock_guard<std::mutex> lock (requestMutex);
            if (slot.request.pending) // the user has asked for something else
                return true;
        }
        serviceOtherSlotsWhileReading (slot);
        return false;
    };

    // The reading thread gets its own copies of the path and the reader.
    auto bytes = runAbandonably<UserIRFileBytes> ([read = access.read, path] { return read (path); }, access.timeoutMs, stopWaiting);
    if (bytes.has_value())
        return std::move (*bytes);
    return { {}, "could not be read in time" };
}

// A slot's request waiting behind another's slow read is served meanwhile (once: a read it
// makes itself waits without serving again).
bool DualIRLoader::serviceOtherSlotsWhileReading (const SlotState& reading)
{
    if (servicingWhileReading)
        return false;

    servicingWhileReading = true;
    bool served = false;
    for (auto& s : slots)
        if (&s != &reading && ! threadShouldExit())
            served = serviceSlot (s) || served;
    servicingWhileReading = false;
    return served;
}

bool DualIRLoader::serviceSlot (SlotState& slot)
{
    IRRequest request;
    double targetRate;
    int requestedRateGeneration;
    bool levelMatch;
    FileAccess access;
    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        if (! slot.request.pending)
            return false;
        access = fileAccess;
        request = std::exchange (slot.request, {});
        slot.loadInFlight = true;
        targetRate = sampleRate;
        requestedRateGeneration = rateGeneration;
        levelMatch = slot.levelMatch && request.isFile;
    }

    LoadedIR loaded;
    const auto ok = loadIRBuffer (request, loaded, [this, &slot, &access] (const juce::String& path)
                                  { return readWithoutBeingHeld (slot, access, path); });
    const auto lengthMs = ok ? juce::roundToInt (1000.0 * loaded.buffer.getNumSamples() / loaded.nativeRate) : 0;
    auto gain = 1.0f;

    // A restore of what the slot already plays leaves its engine, and so the sound, alone;
    // that needs the copy first. Otherwise the copy is made after the hand-over, so that a
    // new file is heard without waiting for it.
    auto copy = ok && request.onlyIfContentChanged ? copyToSave (request, loaded) : nullptr;
    const auto playingKey = [&copy, levelMatch]
    { return copy != nullptr ? copy->sha256 + (levelMatch ? " matched" : "") : juce::String(); };
    const auto sameAudio = copy != nullptr && playingKey() == slot.playingKey;

    if (ok && ! sameAudio)
    {
        juce::AudioBuffer<float> decoded;
        const auto copyIsMadeFromTheBuffer = loaded.origin == IRSourceOrigin::userFile
                                             || (loaded.origin == IRSourceOrigin::embeddedCopy && loaded.cutToPlayingLength);
        if (copy == nullptr && copyIsMadeFromTheBuffer)
            decoded.makeCopyOf (loaded.buffer); // the copy to save is made from it below
        else
            decoded = std::move (loaded.buffer);

        auto ir = resampleIR (std::move (decoded), loaded.nativeRate, targetRate, [this] { return threadShouldExit(); });
        if (levelMatch)
        {
            gain = levelMatchGain (ir);
            ir.applyGain (gain);
        }
        const auto handedOver = handOver (slot, std::move (ir), loaded.nativeRate, requestedRateGeneration);
        if (copy == nullptr)
            copy = copyToSave (request, loaded);
        if (handedOver)
            slot.playingKey = playingKey();
    }

    ReleasedCopies released;
    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        // A newer request has already set the name it wants shown.
        const auto newerRequestWaits = slot.request.pending;
        if (ok)
        {
            if (! newerRequestWaits)
            {
                slot.irLengthMs = lengthMs;
                if (! sameAudio)
                    slot.levelMatchGainDb = juce::Decibels::gainToDecibels (gain, -200.0f);
            }
            released = settleSource (slot, request, loaded, std::move (copy), newerRequestWaits);
        }
        else if (! newerRequestWaits)
        {
            released = returnToSettledSource (slot, request, loaded);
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

bool DualIRLoader::handOver (SlotState& slot, juce::AudioBuffer<float> ir, double nativeRate, int requestedRateGeneration)
{
    if (! waitForInactiveEngine (slot))
        return false;

    const std::lock_guard<std::mutex> buildLock (engineBuildMutex);

    // prepare changed the rate since this IR was resampled and has queued the slot again.
    if (requestedRateGeneration != rateGeneration)
        return false;

    const auto stereo = ir.getNumChannels() > 1 ? juce::dsp::Convolution::Stereo::yes : juce::dsp::Convolution::Stereo::no;
    const auto inactive = (size_t) (1 - slot.activeEngine);
    auto& engine = slot.engines[inactive];
    slot.engineIsStereo[inactive] = ir.getNumChannels() > 1;

    engine.loadImpulseResponse (std::move (ir), sampleRate, stereo,
                                juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    // Preparing builds the engine synchronously here, so it is complete when published,
    // and disposes of the previous IR on this thread rather than the audio thread.
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    engine.reset();

    slot.irSampleRate.store (juce::roundToInt (nativeRate));
    slot.fadeState.store (Ready, std::memory_order_release);
    return true;
}
} // namespace amp_dsp
