#pragma once

#include <juce_dsp/juce_dsp.h>

namespace amp_dsp
{
/** What the plug-in plays while the host bypasses it: its input delayed by the latency it
    reports, so that the host's latency compensation keeps the dry signal in time, with a
    15 ms linear crossfade between the processed and the delayed dry signal on every
    toggle. Allocates only in `prepare`.

    Per piece of at most `getMaxPieceSize` samples: `captureDry` with the input, then the
    piece is processed in place, then `mix`. */
class LatencyMatchedBypass
{
public:
    void prepare (double sampleRate, int maxLatency, int maxPieceSize, int numChannels);

    /** Forgets the stored input; the next `mix` starts at its target without a fade. */
    void reset() noexcept;

    void captureDry (const juce::dsp::AudioBlock<float>& input) noexcept;

    /** Crossfades the processed piece towards the captured input `latency` samples earlier
        (at most the prepared maximum) while `bypassed`, and back when not. */
    void mix (const juce::dsp::AudioBlock<float>& processed, int latency, bool bypassed) noexcept;

    int getMaxPieceSize() const noexcept { return maxPieceSize; }

    /** True while any of the dry signal reaches the output. */
    bool isDryAudible() const noexcept { return dryGain.isSmoothing() || dryGain.getTargetValue() > 0.0f; }

private:
    juce::AudioBuffer<float> history;   // a ring of the last maxLatency + maxPieceSize input samples
    int writePosition = 0;
    int pieceStart = 0;
    int maxLatency = 0;
    int maxPieceSize = 0;
    bool snapToTarget = true;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain { 0.0f };
};
} // namespace amp_dsp
