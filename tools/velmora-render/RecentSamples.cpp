/*
 * Stores a running signal in a ring where the sample with absolute index i lives in slot i %
 * capacity. append() advances total and overwrites the oldest slots, copyTo() reads a range back
 * by absolute index, and both split a copy where it would run past the ring's end. resize() has to
 * place the kept samples anew, because another capacity maps an index to another slot.
 */
#include "RecentSamples.h"

namespace velmora_render
{
RecentSamples::RecentSamples (int channels, int initialCapacity) : ring (channels, juce::jmax (1, initialCapacity))
{
    ring.clear();
}

void RecentSamples::append (const juce::AudioBuffer<float>& block, int count)
{
    // A block larger than the ring leaves only its own latest samples.
    const auto skipped = juce::jmax (0, count - capacity());
    // Skipped samples still count, which keeps absolute indices right: with capacity 4 and count
    // 10, total grows by 6 here and the loop stores samples 6 to 9.
    total += skipped;
    for (int done = skipped; done < count;)
    {
        const auto slot = slotOf (total);
        const auto n = juce::jmin (count - done, capacity() - slot);
        for (int c = 0; c < ring.getNumChannels(); ++c)
            ring.copyFrom (c, slot, block, c, done, n);
        done += n;
        total += n;
    }
}

void RecentSamples::copyTo (juce::AudioBuffer<float>& dest, juce::int64 first, int count) const
{
    jassert (first >= oldest() && first + count <= end());
    for (int done = 0; done < count;)
    {
        const auto slot = slotOf (first + done);
        const auto n = juce::jmin (count - done, capacity() - slot);
        for (int c = 0; c < ring.getNumChannels(); ++c)
            dest.copyFrom (c, done, ring, c, slot, n);
        done += n;
    }
}

void RecentSamples::resize (int newCapacity)
{
    newCapacity = juce::jmax (1, newCapacity);
    const auto kept = (int) juce::jmin ((juce::int64) newCapacity, end() - oldest());
    juce::AudioBuffer<float> latest (ring.getNumChannels(), juce::jmax (1, kept));
    copyTo (latest, end() - kept, kept);

    // This drops the old contents and changes capacity(), so `latest` must be filled before it.
    ring.setSize (ring.getNumChannels(), newCapacity, false, true, false);
    const auto start = end() - kept;
    for (int done = 0; done < kept;)
    {
        const auto slot = (int) ((start + done) % newCapacity);
        const auto n = juce::jmin (kept - done, newCapacity - slot);
        for (int c = 0; c < ring.getNumChannels(); ++c)
            ring.copyFrom (c, slot, latest, c, done, n);
        done += n;
    }
}
} // namespace velmora_render
