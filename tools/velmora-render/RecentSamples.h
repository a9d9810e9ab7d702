#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velmora_render
{
/** The latest samples of a signal that arrives block by block, indexed from its first sample:
    a ring that keeps [oldest(), end()) and can be made larger or smaller, keeping the latest. */
class RecentSamples
{
public:
    RecentSamples (int channels, int capacity);

    juce::int64 end() const noexcept { return total; }
    juce::int64 oldest() const noexcept { return total - juce::jmin (total, (juce::int64) capacity()); }
    int capacity() const noexcept { return ring.getNumSamples(); }

    /** Samples [0, count) of `block` follow what came before; the oldest make room. */
    void append (const juce::AudioBuffer<float>& block, int count);

    /** Copies samples [first, first + count), which must lie within [oldest(), end()), into
        `dest` from its sample 0. */
    void copyTo (juce::AudioBuffer<float>& dest, juce::int64 first, int count) const;

    /** Keeps the latest `newCapacity` samples (or all there are) in a ring of that size. */
    void resize (int newCapacity);

private:
    int slotOf (juce::int64 index) const noexcept { return (int) (index % capacity()); }

    juce::AudioBuffer<float> ring;
    juce::int64 total = 0;
};
} // namespace velmora_render
