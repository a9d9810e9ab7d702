/*
 * Keeps a ring of recent input and blends a delayed copy of it over the processed audio. The
 * capture must come before the in-place processing overwrites the input, and the mix then reads
 * back from where that capture began. Capturing does not depend on the bypass state, so a toggle
 * finds the past samples already stored.
 */
#include "dsp/chain/LatencyMatchedBypass.h"
#include "dsp/cabinet/NonFiniteSamples.h"

namespace amp_dsp
{
void LatencyMatchedBypass::prepare (double sampleRate, int maxLatencyToKeep, int maxPiece, int numChannels)
{
    maxLatency = juce::jmax (0, maxLatencyToKeep);
    maxPieceSize = juce::jmax (1, maxPiece);
    // One maximum piece beyond the maximum latency, so that writing the newest piece cannot
    // overwrite the oldest sample mix may still read.
    history.setSize (juce::jmax (1, numChannels), maxLatency + maxPieceSize);
    dryGain.reset (sampleRate, 0.015);
    reset();
}

void LatencyMatchedBypass::reset() noexcept
{
    history.clear();
    writePosition = 0;
    pieceStart = 0;
    snapToTarget = true;
}

void LatencyMatchedBypass::captureDry (const juce::dsp::AudioBlock<float>& input) noexcept
{
    const auto length = history.getNumSamples();
    const auto numSamples = juce::jmin ((int) input.getNumSamples(), maxPieceSize);
    const auto numChannels = juce::jmin ((int) input.getNumChannels(), history.getNumChannels());
    pieceStart = writePosition;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* source = input.getChannelPointer ((size_t) ch);
        // Splits the copy at the ring's end: with length 164 and position 150, a 64-sample piece
        // puts 14 samples at the end and 50 at the start.
        const auto first = juce::jmin (numSamples, length - writePosition);
        history.copyFrom (ch, writePosition, source, first);
        history.copyFrom (ch, 0, source + first, numSamples - first);
    }
    writePosition = (writePosition + numSamples) % length;
}

void LatencyMatchedBypass::mix (const juce::dsp::AudioBlock<float>& processed, int latency, bool bypassed) noexcept
{
    if (snapToTarget)
        dryGain.setCurrentAndTargetValue (bypassed ? 1.0f : 0.0f);
    else
        dryGain.setTargetValue (bypassed ? 1.0f : 0.0f);
    snapToTarget = false;

    if (! isDryAudible())
        return;

    const auto length = history.getNumSamples();
    const auto delay = juce::jlimit (0, maxLatency, latency);
    const auto numSamples = juce::jmin ((int) processed.getNumSamples(), maxPieceSize);
    const auto numChannels = juce::jmin ((int) processed.getNumChannels(), history.getNumChannels());
    // Adding the length keeps the remainder non-negative: start 10, delay 30 and length 164 give
    // 144.
    const auto readStart = (pieceStart - delay + length) % length;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto dry = dryGain.getNextValue();
        const auto read = (readStart + i) % length;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = processed.getChannelPointer ((size_t) ch);
            const auto input = history.getSample (ch, read);
            out[i] = (1.0f - dry) * out[i] + dry * (isNonFinite (input) ? 0.0f : input);
        }
    }
}
} // namespace amp_dsp
