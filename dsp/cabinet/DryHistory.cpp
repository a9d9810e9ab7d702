/*
 * Keeps the latest input in one ring per channel and hands it back in time order. write advances a
 * single position shared by the channels; copyOut, driven by replay in the header, counts back
 * from it and joins the wrapped halves in the scratch buffer. prepare must run first, because the
 * position is taken modulo the capacity.
 */
#include "dsp/cabinet/DryHistory.h"

namespace amp_dsp
{
void DryHistory::prepare (int numChannels, int capacity, int maxPiece)
{
    // At least one sample each keeps the modulo valid and lets replay's loop advance.
    ring.setSize (numChannels, juce::jmax (1, capacity));
    scratch.setSize (numChannels, juce::jmax (1, maxPiece));
    clear();
}

void DryHistory::clear()
{
    ring.clear();
    scratch.clear();
    writePosition = 0;
}

void DryHistory::write (const juce::dsp::AudioBlock<const float>& chunk)
{
    const auto capacity = getCapacity();
    const auto length = juce::jmin ((int) chunk.getNumSamples(), capacity);
    // With capacity 10, position 8 and 5 samples, 2 go to the end, 3 to the start, and the
    // position becomes 3.
    const auto firstPart = juce::jmin (length, capacity - writePosition);

    for (int ch = 0; ch < ring.getNumChannels(); ++ch)
    {
        auto* destination = ring.getWritePointer (ch);
        if ((size_t) ch < chunk.getNumChannels())
        {
            const auto* source = chunk.getChannelPointer ((size_t) ch);
            juce::FloatVectorOperations::copy (destination + writePosition, source, firstPart);
            juce::FloatVectorOperations::copy (destination, source + firstPart, length - firstPart);
        }
        else
        {
            // Without this, samples from an earlier lap would be replayed on the absent channel.
            juce::FloatVectorOperations::clear (destination + writePosition, firstPart);
            juce::FloatVectorOperations::clear (destination, length - firstPart);
        }
    }

    writePosition = (writePosition + length) % capacity;
}

juce::dsp::AudioBlock<const float> DryHistory::copyOut (int samplesBack, int numSamples, size_t numChannels)
{
    const auto capacity = getCapacity();
    // Adding the capacity keeps the sum from going negative: position 3, 5 back, capacity 10 gives
    // 8.
    const auto start = (writePosition - samplesBack + capacity) % capacity;
    const auto firstPart = juce::jmin (numSamples, capacity - start);
    numChannels = juce::jmin (numChannels, (size_t) ring.getNumChannels());

    for (int ch = 0; ch < (int) numChannels; ++ch)
    {
        const auto* source = ring.getReadPointer (ch);
        auto* destination = scratch.getWritePointer (ch);
        juce::FloatVectorOperations::copy (destination, source + start, firstPart);
        juce::FloatVectorOperations::copy (destination + firstPart, source, numSamples - firstPart);
    }

    // The view points into scratch and holds only until the next copyOut.
    return juce::dsp::AudioBlock<const float> (scratch).getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) numSamples);
}
} // namespace amp_dsp
