// Resting slots: a slot whose output is multiplied by exactly zero skips its convolution,
// and is fed the recent dry input again when it is needed, so that moving the blend or the
// bypass never meets an engine that lags behind the signal. Audio thread; no allocation.
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "dsp/cabinet/loader/SlotResting.h"

namespace amp_dsp
{
bool DualIRLoader::mayRest (const SlotState& slot) const
{
    if (! slot.hasEngine)
        return true;

    // During a crossfade the audio thread owns both engines; otherwise only the active one.
    const auto longest = longestRestingIR (blockSize);
    const auto isShort = [&slot, longest] (int engine) { return slot.engines[(size_t) engine].getCurrentIRSize() <= longest; };
    return isShort (slot.activeEngine)
           && (slot.fadeState.load (std::memory_order_acquire) != Crossfading || isShort (1 - slot.activeEngine));
}

bool DualIRLoader::restIfSilent (SlotState& slot, bool silent)
{
    if (! silent || ! restsSilentSlots)
        return false;

    // Claimed first, so that its IR's length can be read; a claim that crossfades is then
    // finished at once, since nothing of the slot is heard.
    claimReadyEngine (slot, noAudioSinceReset);
    if (! mayRest (slot))
        return false;

    finishCrossfade (slot);
    // Weighted by zero, but the sum must not see what the slot last played (it could be a NaN).
    slot.wetBuffer.clear();
    slot.engineIsStale = slot.hasEngine;
    return true;
}

void DualIRLoader::bringEngineUpToDate (SlotState& slot, size_t channels)
{
    slot.engineIsStale = false;
    auto& engine = slot.engines[(size_t) slot.activeEngine];
    const auto irLength = engine.getCurrentIRSize();

    // A long IR only becomes active fresh from the worker, as any new engine starts.
    if (irLength > longestRestingIR (blockSize))
        return;

    dryHistory.replay (primingLength (irLength, blockSize), channels,
                       [&] (const juce::dsp::AudioBlock<const float>& past) { runEngine (slot, slot.activeEngine, past, slot.wetBuffer); });
}
} // namespace amp_dsp
