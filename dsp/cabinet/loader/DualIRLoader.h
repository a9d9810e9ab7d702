#pragma once

#include "dsp/cabinet/DryHistory.h"
#include "dsp/cabinet/IRRequest.h"
#include "dsp/cabinet/IRSourceNote.h"
#include "dsp/cabinet/UserIRFile.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace amp_dsp
{
struct LoadedIR;

/** The cabinet stage: two impulse-response slots, each a stock cabinet or a user WAV file.
    Requests come from any thread; a worker of its own decodes, resamples and builds the
    convolution engines; the audio thread picks finished engines up without locks, with a
    crossfade that keeps the level of correlated signals when an IR was already playing
    (see `crossfadeWeight`), and blends A and B. A slot whose output is multiplied by zero
    rests and catches up on the dry history when it is needed again (see `longestRestingIR`). */
class DualIRLoader : private juce::Thread
{
public:
    enum class Slot { A = 0, B = 1 };

    DualIRLoader();
    ~DualIRLoader() override;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::AudioBlock<float>& block);

    void setCabBypass (bool shouldBypass);
    void setBlend (float blendAtoB);
    void setPhaseInvertB (bool shouldInvert);

    /** The caller's promise that every block's channels carry the same samples (a mono input
        on a stereo bus): an engine with a mono IR then convolves the first channel only and
        its result stands for both. Set it before `prepare`, which starts every engine from
        silence; an engine with a stereo IR always runs both channels. */
    void setChannelsIdentical (bool identical) noexcept { channelsIdentical = identical; }

    void requestStockIR (Slot slot, int stockIndex);
    void requestFileIR (Slot slot, const juce::File& file);

    /** A slot's source as a saved state names it. */
    struct SavedSource
    {
        juce::String path;                          // kept for the next save, even where it names no file here
        bool fileExists = false;                    // `path` is the full path of an existing file
        std::shared_ptr<const EmbeddedIR> embedded; // the copy saved with the state, or null
        int stockIndex = 0;                         // the state's stock choice for the slot
    };

    /** Restores a slot: the file at the saved path when it exists and loads, else the saved
        copy, else the stock choice (a missing file without a copy gives the stock choice at
        once); a file that exists but cannot be used falls back the same way and the source
        note says why. Requests nothing when the slot already has that stock cabinet, and
        swaps in the same saved file only when its audio differs from what the slot plays.
        A file chosen with `requestFileIR` that cannot be used instead leaves the slot with
        what it played (its source, name and copy), and the note says why. */
    void restoreSource (Slot slot, const SavedSource& source);

    /** What a save stores beside the slot's file path: the IR as loaded from it; null for a
        stock cabinet, and while a chosen file has not loaded. */
    std::shared_ptr<const EmbeddedIR> getEmbeddedIR (Slot slot) const;

    IRSourceNote getSourceNote (Slot slot) const;

    juce::String getFilePath (Slot slot) const;
    juce::String getDisplayName (Slot slot) const;
    int getIRSampleRate (Slot slot) const;

    /** True while a request for the slot waits for the worker or is being built: until then
        the rate and length above are still those of the IR before it. */
    bool isLoading (Slot slot) const;

    /** False until the first `prepare`: until then nothing is built, and a request waits. */
    bool isPrepared() const;

    /** The loaded IR's length at its own rate (after the two-second cut), in milliseconds. */
    int getIRLengthMs (Slot slot) const;

    /** Level match: a user IR in this slot is scaled to the stock cabinets' energy. Switching
        rebuilds the slot's current file, which then crossfades in. Stock cabinets are never
        scaled. Off by default. */
    void setLevelMatch (Slot slot, bool shouldMatch);
    bool getLevelMatch (Slot slot) const;

    /** The gain the slot's level match applied to its current IR, in dB; 0 when none. */
    float getLevelMatchGainDb (Slot slot) const;

    /** For offline rendering: waits until no request is pending or being built in either slot,
        so that every finished engine is claimed at the next `process`, at most `timeoutMs`.
        Returns false at once when nothing can move on before more audio is processed (before
        the first `prepare`, or while the worker waits for a crossfade to end). Never call it
        on a realtime audio thread. Returns true when idle. */
    bool waitForPendingLoads (int timeoutMs);

    /** How the worker gets a user file's bytes: `read` runs on a thread of its own, and after
        `timeoutMs` the worker walks away from it (a share that stopped answering), so that
        the slot keeps what it played and the note reads "could not be read in time"; a newer
        request for the slot ends the wait at once, and the other slot's requests are served
        while it lasts. Tests
        shorten the time and stand in a read that hangs. Set it before requests. */
    struct FileAccess
    {
        UserIRFileReader read = readUserIRFile;
        int timeoutMs = 4000;
    };
    void setFileAccess (FileAccess access);

    /** A slot whose output is multiplied by exactly zero for a whole chunk rests (see
        `longestRestingIR`); off, both slots run always, as for a comparison. On by default;
        set it while no processing runs. */
    void setRestsSilentSlots (bool shouldRest) { restsSilentSlots = shouldRest; }

    /** True when the slot rested in the last chunk processed. Call it from the thread that processes. */
    bool isResting (Slot slot) const { return slotState (slot).engineIsStale; }

private:
    enum FadeState : int { Idle = 0, Ready = 1, Crossfading = 2 };

    struct SlotState
    {
        explicit SlotState (juce::dsp::ConvolutionMessageQueue& queue)
            : engines { juce::dsp::Convolution { juce::dsp::Convolution::NonUniform { 256 }, queue },
                        juce::dsp::Convolution { juce::dsp::Convolution::NonUniform { 256 }, queue } }
        {
        }

        std::array<juce::dsp::Convolution, 2> engines;
        std::array<bool, 2> engineIsStereo {}; // written by the worker before it publishes the engine
        int activeEngine = 0;
        std::atomic<int> fadeState { Idle };
        std::atomic<int> irSampleRate { 48000 };
        bool hasEngine = false;
        std::atomic<bool> switchImmediately { true };
        int fadePosition = 0;
        int fadeLength = 960;
        bool engineIsStale = false;   // rested since it last ran: to be fed the dry history first
        juce::AudioBuffer<float> wetBuffer;
        juce::AudioBuffer<float> incomingBuffer;

        // Guarded by requestMutex.
        IRRequest request;
        bool currentIsFile = false;
        int currentStockIndex = 0;
        juce::String currentPath;
        juce::String displayName { "Loading..." };
        int irLengthMs = 0;
        bool levelMatch = false;
        float levelMatchGainDb = 0.0f;
        bool loadInFlight = false;   // taken by the worker, not yet handed over or dropped
        std::shared_ptr<const EmbeddedIR> currentEmbedded; // meaningful only while currentIsFile
        IRSourceNote note;
        int stockChoice = 0;   // the stock cabinet last asked for: a file plays it when nothing else can

        // What the slot plays, as the worker last settled it: a chosen file of which nothing
        // can be used gives the slot back to it.
        struct SettledSource
        {
            bool isFile = false;
            int stockIndex = 0;
            juce::String path;
            juce::String displayName;
            std::shared_ptr<const EmbeddedIR> embedded;
            IRSourceNote note;
        };
        SettledSource settled;
        bool hasSettled = false;

        /** The current-source fields (and the note) take `source`'s; returns the copy they
            held, to be dropped after the lock. */
        std::shared_ptr<const EmbeddedIR> showAsCurrent (const SettledSource& source);

        // The worker's own: the hash of the user audio last handed over (and whether its level
        // was matched), empty for a stock cabinet.
        juce::String playingKey;
    };

    void run() override;
    bool serviceSlot (SlotState& slot);
    bool waitForInactiveEngine (SlotState& slot);
    bool handOver (SlotState& slot, juce::AudioBuffer<float> ir, double nativeRate, int requestedRateGeneration);
    using ReleasedCopies = std::array<std::shared_ptr<const EmbeddedIR>, 2>;
    ReleasedCopies settleSource (SlotState& slot, const IRRequest& request, const LoadedIR& loaded,
                                 std::shared_ptr<const EmbeddedIR> copy, bool newerRequestWaits);
    static ReleasedCopies returnToSettledSource (SlotState& slot, const IRRequest& request, const LoadedIR& failed);
    UserIRFileBytes readWithoutBeingHeld (SlotState& slot, const FileAccess& access, const juce::String& path);
    bool serviceOtherSlotsWhileReading (const SlotState& reading);
    static void queueStockRequest (SlotState& slot, int stockIndex);
    static IRRequest rebuildOfCurrentSource (const SlotState& slot);

    void processSlot (SlotState& slot, const juce::dsp::AudioBlock<float>& dry);
    /** Writes the blend of both slots' wet signals, B's phase and the bypass into `chunk`. */
    void mixSlotsInto (const juce::dsp::AudioBlock<float>& chunk, const juce::dsp::AudioBlock<float>& dry) noexcept;
    static void claimReadyEngine (SlotState& slot, bool beforeAnyAudio);
    void finishCrossfade (SlotState& slot);
    void runEngine (SlotState& slot, int engineIndex, const juce::dsp::AudioBlock<const float>& dry,
                    juce::AudioBuffer<float>& out) const;

    // Resting (SlotResting.cpp).
    bool restIfSilent (SlotState& slot, bool silent);
    bool mayRest (const SlotState& slot) const;
    void bringEngineUpToDate (SlotState& slot, size_t channels);

    SlotState& slotState (Slot slot) { return slots[(size_t) slot]; }
    const SlotState& slotState (Slot slot) const { return slots[(size_t) slot]; }

    // One background thread for all four engines: each queue's thread polls every 10 ms and
    // takes as long to stop, which a loader of its own per engine paid four times over.
    juce::dsp::ConvolutionMessageQueue engineMessages;
    std::array<SlotState, 2> slots { SlotState { engineMessages }, SlotState { engineMessages } };
    mutable std::mutex requestMutex;

    // Serialises prepare (and reset) with the worker's engine build, so that they never work
    // on one engine at once, without making a request wait for a build.
    std::mutex engineBuildMutex;

    // Written by prepare under both locks.
    double sampleRate = 48000.0;
    int blockSize = 512;
    int numChannels = 2;
    bool prepared = false;
    int rateGeneration = 0;   // counts rate changes; a build for an older rate is never published

    bool channelsIdentical = false;   // see setChannelsIdentical
    juce::AudioBuffer<float> dryBuffer;
    DryHistory dryHistory;   // what a rested slot is fed when it is needed again
    bool restsSilentSlots = true;
    // Nothing processed since prepare or reset: an IR arriving now switches in without a
    // crossfade, so that a bounce does not depend on what the instance played before.
    bool noAudioSinceReset = true;
    std::vector<float> fadeWeights;   // crossfadeWeight at each step of an engine crossfade
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> blendRamp { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> phaseBRamp { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetRamp { 1.0f };

    FileAccess fileAccess;   // guarded by requestMutex
    bool servicingWhileReading = false; // the worker's own: a slot is serviced inside another's read

    std::atomic<bool> workerWaitsOnCrossfade { false };
    juce::WaitableEvent loadSettled;

    JUCE_DECLARE_NON_COPYABLE (DualIRLoader)
};
} // namespace amp_dsp
