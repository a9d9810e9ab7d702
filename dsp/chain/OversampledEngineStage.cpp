/*
 * Owns one oversampler per combination of factor and filter mode and runs the engine between the
 * active one's up- and downsampling. A requested selection is compared with the active one at the
 * start of each block, and a difference resets the new oversampler, prepares the engine for its
 * rate and starts a fade-in. The active selection and the latencies are atomics, so other threads
 * can read them without touching the oversamplers.
 */
#include "dsp/chain/OversampledEngineStage.h"

namespace amp_dsp
{
namespace
{
    juce::dsp::Oversampling<float>::FilterType filterTypeFor (int mode) noexcept
    {
        return mode == 0 ? juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR
                         : juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple;
    }
} // namespace

int OversampledEngineStage::indexOf (Selection selection) noexcept
{
    // Both parts are checked separately because a bad pair could still land inside the array:
    // factor index 3 with mode 0 would give 3, the slot of factor index 0 with mode 1.
    if (! juce::isPositiveAndBelow (selection.factorIndex, numFactors) || ! juce::isPositiveAndBelow (selection.mode, numModes))
        return -1;
    return selection.mode * numFactors + selection.factorIndex;
}

juce::dsp::Oversampling<float>* OversampledEngineStage::activeOversampler() const noexcept
{
    const auto index = indexOf (getActiveSelection());
    return index >= 0 ? oversamplers[(size_t) index].get() : nullptr;
}

void OversampledEngineStage::prepare (const juce::dsp::ProcessSpec& hostSpec)
{
    spec = hostSpec;
    const auto numChannels = (size_t) juce::jmax (1u, spec.numChannels);

    for (int mode = 0; mode < numModes; ++mode)
    {
        for (int factorIndex = 0; factorIndex < numFactors; ++factorIndex)
        {
            // The second argument counts doubling stages, so indices 0, 1 and 2 give 2, 4 and 8
            // times the rate. The last argument leaves the latency fractional, which is why it is
            // rounded below.
            auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
                numChannels, (size_t) factorIndex + 1, filterTypeFor (mode), true, false);
            oversampler->initProcessing ((size_t) spec.maximumBlockSize);
            oversampler->reset();

            const auto index = (size_t) indexOf ({ factorIndex, mode });
            // Read before the move below, which leaves the local pointer null.
            roundedLatencies[index].store ((int) std::round (oversampler->getLatencyInSamples()));
            oversamplers[index] = std::move (oversampler);
        }
    }

    // First at the highest rate: whatever the engine sizes from its rate is sized here, off
    // the audio thread, so that a later switch to any factor allocates nothing.
    prepareEngineAt (factorOf (numFactors - 1));

    // Stored before prepareEngine, which takes its factor from the active selection; that second
    // preparation brings the engine down from the highest rate to the one it will run at.
    activeFactor.store (requested.factorIndex);
    activeMode.store (requested.mode);
    prepareEngine();
    switchFadeRemaining = 0;
}

void OversampledEngineStage::reset() noexcept
{
    for (auto& oversampler : oversamplers)
        if (oversampler != nullptr)
            oversampler->reset();

    switchFadeRemaining = 0;
}

int OversampledEngineStage::factorOf (int factorIndex) noexcept
{
    // Index 1 and anything out of range give 4.
    switch (factorIndex)
    {
        case 0: return 2;
        case 2: return 8;
        default: return 4;
    }
}

int OversampledEngineStage::getActiveFactor() const noexcept { return factorOf (activeFactor.load()); }

int OversampledEngineStage::getLatencySamples (Selection selection) const noexcept
{
    // Only the atomics: prepare may be replacing the oversamplers themselves meanwhile.
    const auto index = indexOf (selection);
    return index >= 0 ? roundedLatencies[(size_t) index].load() : 0;
}

void OversampledEngineStage::prepareEngine() { prepareEngineAt (getActiveFactor()); }

void OversampledEngineStage::prepareEngineAt (int factor)
{
    if (engine == nullptr)
        return;

    const auto multiplier = (juce::uint32) factor;
    // The block size grows with the rate, since each host sample becomes several engine samples:
    // 48000 Hz and 512 samples at factor 4 become 192000 Hz and 2048.
    engine->prepare ({ spec.sampleRate * multiplier, spec.maximumBlockSize * multiplier, spec.numChannels });
}

void OversampledEngineStage::switchToRequested() noexcept
{
    activeFactor.store (requested.factorIndex);
    activeMode.store (requested.mode);
    switchCount.fetch_add (1);

    // Clears what the filters kept from the last time this oversampler was active, so old audio
    // does not leak into the new output.
    if (auto* oversampler = activeOversampler())
        oversampler->reset();

    prepareEngine();
    // 8 ms is 384 samples at 48 kHz; the floor of 32 also keeps the length, a divisor in the fade,
    // above zero.
    switchFadeLength = switchFadeRemaining = juce::jmax ((int) (spec.sampleRate * 0.008), 32);
}

void OversampledEngineStage::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (engine == nullptr)
        return;

    if (requested != getActiveSelection())
        switchToRequested();

    auto* oversampler = activeOversampler();
    // An out-of-range selection has no oversampler, and the block then passes through unchanged.
    if (oversampler == nullptr)
        return;

    // The oversampler's buffers hold the prepared channels and block size, and a host may
    // deliver more samples than it announced.
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) juce::jmax (1u, spec.numChannels));
    const auto maxPiece = (size_t) spec.maximumBlockSize;
    const auto channels = block.getSubsetChannelBlock (0, numChannels);

    // With a maximum of 512, a block of 1200 samples runs as 512, 512 and 176.
    for (size_t start = 0; start < block.getNumSamples(); start += maxPiece)
        processPiece (*oversampler, channels.getSubBlock (start, juce::jmin (maxPiece, block.getNumSamples() - start)));
}

void OversampledEngineStage::processPiece (juce::dsp::Oversampling<float>& oversampler,
                                           juce::dsp::AudioBlock<float> piece) noexcept
{
    auto upsampled = oversampler.processSamplesUp (piece);
    // The oversampler may have been built for more channels than this piece carries, so the engine
    // gets only those in use.
    engine->process (upsampled.getSubsetChannelBlock (0, piece.getNumChannels()));
    oversampler.processSamplesDown (piece);
    applySwitchFade (piece);
}

void OversampledEngineStage::applySwitchFade (juce::dsp::AudioBlock<float> piece) noexcept
{
    for (size_t i = 0; i < piece.getNumSamples() && switchFadeRemaining > 0; ++i)
    {
        // Runs from 0 on the first sample to just under 1 on the last. The remaining count is a
        // member, so a fade longer than one piece carries on in the next.
        const auto gain = 1.0f - (float) switchFadeRemaining / (float) switchFadeLength;
        for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
            piece.getChannelPointer (ch)[i] *= gain;
        --switchFadeRemaining;
    }
}
} // namespace amp_dsp
