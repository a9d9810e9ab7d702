#pragma once

#include <juce_dsp/juce_dsp.h>

namespace amp_dsp
{
/** The most recent dry input of the cabinet, per channel, at the host rate: what a slot that
    rested is fed again to bring its convolution back up to date. Sized by `prepare`; writing
    and replaying allocate nothing. */
class DryHistory
{
public:
    /** Keeps the last `capacity` samples of up to `numChannels` channels; `replay` hands them
        out in pieces of at most `maxPiece` samples. Allocates; clears. */
    void prepare (int numChannels, int capacity, int maxPiece);
    void clear();

    int getCapacity() const noexcept { return ring.getNumSamples(); }

    /** Appends a chunk (at most the capacity long); channels the chunk lacks are recorded as silence. */
    void write (const juce::dsp::AudioBlock<const float>& chunk);

    /** Calls `consume` with the last `length` samples written (at most the capacity), oldest
        first, as contiguous blocks of `numChannels` channels and at most `maxPiece` samples. */
    template <typename Consume>
    void replay (int length, size_t numChannels, Consume&& consume)
    {
        length = juce::jmin (length, getCapacity());
        for (int done = 0; done < length;)
        {
            const auto piece = juce::jmin (length - done, scratch.getNumSamples());
            consume (copyOut (length - done, piece, numChannels));
            done += piece;
        }
    }

private:
    /** The `numSamples` samples that start `samplesBack` samples before the write position,
        copied into the scratch buffer. */
    juce::dsp::AudioBlock<const float> copyOut (int samplesBack, int numSamples, size_t numChannels);

    juce::AudioBuffer<float> ring, scratch;
    int writePosition = 0;
};
} // namespace amp_dsp
