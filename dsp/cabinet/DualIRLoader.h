#pragma once

#include <juce_dsp/juce_dsp.h>

#include <mutex>

namespace amp_dsp
{
/** The cabinet stage: two impulse-response slots, each a stock cabinet or a user WAV file.
    Requests come from any thread; a worker of its own decodes and builds convolution
    engines; the audio thread picks finished engines up without locks.
    (Early form: requests are recorded and the stage passes audio unchanged.) */
class DualIRLoader
{
public:
    enum class Slot { A = 0, B = 1 };

    DualIRLoader();
    ~DualIRLoader();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::AudioBlock<float>& block);

    void setCabBypass (bool shouldBypass);
    void setBlend (float blendAtoB);
    void setPhaseInvertB (bool shouldInvert);

    void requestStockIR (Slot slot, int stockIndex);
    void requestFileIR (Slot slot, const juce::File& file);

    juce::String getFilePath (Slot slot) const;
    juce::String getDisplayName (Slot slot) const;
    int getIRSampleRate (Slot slot) const;

    /** For offline rendering: waits until no request is pending or being built, at most
        `timeoutMs`. Never called on a realtime audio thread. Returns true when idle. */
    bool waitForPendingLoads (int timeoutMs);

private:
    struct SlotInfo
    {
        bool currentIsFile = false;
        int currentStockIndex = 0;
        juce::String currentPath;
        juce::String displayName { "Loading..." };
        std::atomic<int> irSampleRate { 48000 };
    };

    SlotInfo& slotInfo (Slot slot) { return slots[(size_t) slot]; }
    const SlotInfo& slotInfo (Slot slot) const { return slots[(size_t) slot]; }

    std::array<SlotInfo, 2> slots;
    mutable std::mutex requestMutex;
};
} // namespace amp_dsp
