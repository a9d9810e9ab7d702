// The audio-thread side of the cabinet: claiming finished engines, the convolutions, the
// engine crossfade, the A/B blend, B's phase flip and the bypass. No locks, no allocation.
#include "dsp/cabinet/CrossfadeLaw.h"
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "dsp/cabinet/NonFiniteSamples.h"

namespace amp_dsp
{
namespace
{
// Turns each incoming block into the cabinet's output in place, in chunks no longer than the
// prepared buffers. `process` keeps a dry copy, lets each slot rest or fill its `wetBuffer`
// through `processSlot`, then adds the dry chunk to the history and mixes. A finished engine is
// announced by `fadeState` at Ready; this side moves it to Crossfading and back to Idle, and Idle
// is stored only once `activeEngine` names the engine that plays on.
juce::dsp::AudioBlock<float> viewOf (juce::AudioBuffer<float>& buffer, size_t numChannels, size_t numSamples)
{
    return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);
}
} // namespace

void DualIRLoader::setCabBypass (bool shouldBypass) { wetRamp.setTargetValue (shouldBypass ? 0.0f : 1.0f); }
void DualIRLoader::setBlend (float blendAtoB) { blendRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, blendAtoB)); }
// Between 1 and -1 the ramp passes through zero, so B fades out and returns inverted instead of
// jumping.
void DualIRLoader::setPhaseInvertB (bool shouldInvert) { phaseBRamp.setTargetValue (shouldInvert ? -1.0f : 1.0f); }

void DualIRLoader::finishCrossfade (SlotState& slot)
{
    // After a reset both engines start from silence, so the rest of a fade would only
    // blend the new IR in late (and a re-prepare would start it over).
    if (slot.fadeState.load (std::memory_order_acquire) != Crossfading)
        return;

    // The index is 0 or 1, so this makes the incoming engine the active one. It changes before the
    // release store, so a thread that sees Idle also sees the new index.
    slot.activeEngine = 1 - slot.activeEngine;
    slot.fadeState.store (Idle, std::memory_order_release);
}

void DualIRLoader::reset()
{
    // Called while no processing runs; the worker may be building, so wait for it.
    const std::lock_guard<std::mutex> buildLock (engineBuildMutex);
    for (auto& s : slots)
    {
        finishCrossfade (s);
        for (auto& engine : s.engines)
            engine.reset();
        s.wetBuffer.clear();
        s.incomingBuffer.clear();
        // The history is emptied below along with the engines, so a slot that was resting has
        // nothing left to catch up on.
        s.engineIsStale = false;
    }
    dryBuffer.clear();
    dryHistory.clear();
    noAudioSinceReset = true;
}

void DualIRLoader::process (const juce::dsp::AudioBlock<float>& block)
{
    const auto n = juce::jmin (block.getNumChannels(), (size_t) numChannels);
    const auto length = block.getNumSamples();
    // Zero until `prepare` has sized the buffer. The check below then leaves the block untouched,
    // where the loop would never advance.
    const auto chunkSize = (size_t) dryBuffer.getNumSamples();

    if (n == 0 || length == 0 || chunkSize == 0)
        return;

    // A host block may exceed the prepared size: 1200 samples with a chunk size of 512 run as 512,
    // 512 and 176.
    for (size_t start = 0; start < length; start += chunkSize)
    {
        const auto m = juce::jmin (chunkSize, length - start);
        auto chunk = block.getSubsetChannelBlock (0, n).getSubBlock (start, m);
        auto dry = viewOf (dryBuffer, n, m);
        dry.copyFrom (chunk);

        // Decided before the ramps move: a held ramp stays where it is for the whole chunk.
        const auto bypassed = ! wetRamp.isSmoothing() && wetRamp.getCurrentValue() == 0.0f;
        const auto blendHeld = ! blendRamp.isSmoothing();
        // Blend 1 is B alone, so A is silent; blend 0 silences B; a settled bypass silences both.
        // A ramp still moving keeps its slots running, even if it starts at zero.
        const bool silent[] = { bypassed || (blendHeld && blendRamp.getCurrentValue() == 1.0f),
                                bypassed || (blendHeld && blendRamp.getCurrentValue() == 0.0f) };

        for (size_t s = 0; s < slots.size(); ++s)
            if (! restIfSilent (slots[s], silent[s]))
                processSlot (slots[s], dry);
        // Cleared only after both slots have run, so that engines ready in both at the first chunk
        // switch in alike, without a fade.
        noAudioSinceReset = false;

        // Written after the slots have run: a slot waking in this chunk is fed the earlier history
        // first and then this chunk by `runEngine`, so an earlier write would give it the same
        // samples twice.
        dryHistory.write (dry);
        mixSlotsInto (chunk, dry);
    }
}

void DualIRLoader::mixSlotsInto (const juce::dsp::AudioBlock<float>& chunk, const juce::dsp::AudioBlock<float>& dry) noexcept
{
    // Ramps and channel pointers in locals: the samples written could alias them, which would
    // load them all again for every sample.
    auto blend = blendRamp, phaseB = phaseBRamp, wet = wetRamp;
    const auto n = juce::jmin (chunk.getNumChannels(), (size_t) 2);
    const float* wetA[2] = {};
    const float* wetB[2] = {};
    const float* drySamples[2] = {};
    float* out[2] = {};
    for (size_t ch = 0; ch < n; ++ch)
    {
        wetA[ch] = slots[0].wetBuffer.getReadPointer ((int) ch);
        wetB[ch] = slots[1].wetBuffer.getReadPointer ((int) ch);
        drySamples[ch] = dry.getChannelPointer (ch);
        out[ch] = chunk.getChannelPointer (ch);
    }

    const auto mixSample = [&] (size_t i, float e, float p, float w)
    {
        for (size_t ch = 0; ch < n; ++ch)
        {
            const auto a = wetA[ch][i];
            const auto b = wetB[ch][i];
            // With e = 0.25, p = -1 and w = 1 this gives 0.75a - 0.25b. At w = 0 the dry sample
            // alone remains.
            const auto y = ((p * e) * b + (1.0f - e) * a) * w + (1.0f - w) * drySamples[ch][i];
            out[ch][i] = isNonFinite (y) ? 0.0f : y;
        }
    };

    const auto numSamples = chunk.getNumSamples();
    if (! blend.isSmoothing() && ! phaseB.isSmoothing() && ! wet.isSmoothing())
    {
        // Held ramps give their targets for every sample and stay as they are.
        const auto e = blend.getTargetValue(), p = phaseB.getTargetValue(), w = wet.getTargetValue();
        for (size_t i = 0; i < numSamples; ++i)
            mixSample (i, e, p, w);
        return;
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto e = blend.getNextValue();
        const auto p = phaseB.getNextValue();
        const auto w = wet.getNextValue();
        mixSample (i, e, p, w);
    }
    // The locals have moved on, so the members must take their positions, or the next chunk would
    // start the same ramps over.
    blendRamp = blend;
    phaseBRamp = phaseB;
    wetRamp = wet;
}

// Writes to a separate buffer and leaves `dry` as it was, because the second engine of a crossfade
// and the final mix read it again.
void DualIRLoader::runEngine (SlotState& slot, int engineIndex, const juce::dsp::AudioBlock<const float>& dry,
                              juce::AudioBuffer<float>& out) const
{
    auto& engine = slot.engines[(size_t) engineIndex];
    auto output = viewOf (out, dry.getNumChannels(), dry.getNumSamples());
    if (channelsIdentical && dry.getNumChannels() == 2 && ! slot.engineIsStereo[(size_t) engineIndex])
    {
        // The same IR on the same samples gives the same bits on both channels.
        auto first = output.getSingleChannelBlock (0);
        engine.process (juce::dsp::ProcessContextNonReplacing<float> (dry.getSingleChannelBlock (0), first));
        output.getSingleChannelBlock (1).copyFrom (first);
        return;
    }
    engine.process (juce::dsp::ProcessContextNonReplacing<float> (dry, output));
}

void DualIRLoader::claimReadyEngine (SlotState& slot, bool beforeAnyAudio)
{
    auto expected = (int) Ready;
    if (slot.fadeState.compare_exchange_strong (expected, Crossfading, std::memory_order_acq_rel))
    {
        // The exchange stands first so that the flag is used up by this claim even when another
        // condition would also switch at once. Left set, it would rob a later IR of its crossfade.
        if (slot.switchImmediately.exchange (false) || ! slot.hasEngine || beforeAnyAudio)
        {
            slot.activeEngine = 1 - slot.activeEngine;
            slot.hasEngine = true;
            slot.fadeState.store (Idle, std::memory_order_release);
        }
        else
        {
            // `activeEngine` still names the outgoing engine here; it changes only when the fade
            // ends.
            slot.fadePosition = 0;
        }
    }
}

void DualIRLoader::processSlot (SlotState& slot, const juce::dsp::AudioBlock<float>& dry)
{
    claimReadyEngine (slot, noAudioSinceReset);

    // Until a first engine arrives, the slot's wet signal is simply the dry one.
    if (! slot.hasEngine)
    {
        viewOf (slot.wetBuffer, dry.getNumChannels(), dry.getNumSamples()).copyFrom (dry);
        return;
    }

    if (slot.engineIsStale)
        bringEngineUpToDate (slot, dry.getNumChannels());

    runEngine (slot, slot.activeEngine, dry, slot.wetBuffer);

    if (slot.fadeState.load (std::memory_order_acquire) != Crossfading)
        return;

    // Both engines convolve the same dry samples during a fade, so the slot costs two convolutions
    // until it ends.
    runEngine (slot, 1 - slot.activeEngine, dry, slot.incomingBuffer);

    const auto fadeSamples = juce::jmax (1, slot.fadeLength);
    const auto weightAt = [this, fadeSamples] (int position)
    {
        const auto p = juce::jlimit (0, fadeSamples, position);
        // The table holds the steps 0 to `fadeLength`, as `prepare` filled it; a position beyond
        // it is computed directly.
        return (size_t) p < fadeWeights.size() ? fadeWeights[(size_t) p] : crossfadeWeight ((float) p / (float) fadeSamples);
    };

    for (int i = 0; i < (int) dry.getNumSamples(); ++i)
    {
        // The two weights mirror each other: at position 240 of 960, outgoing takes step 720 and
        // incoming step 240.
        const auto outgoing = weightAt (fadeSamples - slot.fadePosition), incoming = weightAt (slot.fadePosition);

        for (int ch = 0; ch < (int) dry.getNumChannels(); ++ch)
            slot.wetBuffer.setSample (ch, i, outgoing * slot.wetBuffer.getSample (ch, i)
                                                 + incoming * slot.incomingBuffer.getSample (ch, i));

        // Stops at the end, so the rest of the chunk keeps the final weights. A 960-sample fade in
        // chunks of 512 ends 448 samples into the second.
        if (slot.fadePosition < fadeSamples)
            ++slot.fadePosition;
    }

    // The roles swap after the loop, not inside it, because the samples left in this chunk are
    // still read from the two buffers by their old roles.
    if (slot.fadePosition >= fadeSamples)
    {
        slot.activeEngine = 1 - slot.activeEngine;
        slot.fadeState.store (Idle, std::memory_order_release);
    }
}
} // namespace amp_dsp
