#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace amp_dsp
{
/** Runs a block through the sections of a circuit in chunks, section k on the chunk k behind
    the newest: once the first chunks are in, every section has a chunk at each step, so the
    recursions of all sections can share one loop (their chains of dependent operations
    overlap), and each section's feed-forward parts run over a whole chunk at a time. The
    sections only feed forward, so this is exactly the arithmetic of running each sample
    through the whole circuit in turn.

    Chunk has `first` and `length` (the block's frames it holds). enter (chunk) fills a
    chunk entering section 0; step (chunks) runs one step, chunks[k] being section k's chunk
    or nullptr (before the first chunk reaches it and after the last has left it). */
template <typename Chunk, size_t numSections, typename Enter, typename Step>
void runInSkewedChunks (size_t numFrames, size_t chunkLength, Enter&& enter, Step&& step) noexcept
{
    std::array<Chunk, numSections> inFlight;
    const auto numChunks = (numFrames + chunkLength - 1) / chunkLength;
    for (size_t s = 0; s < numChunks + numSections - 1; ++s)
    {
        std::array<Chunk*, numSections> chunks {};
        for (size_t k = 0; k < numSections; ++k)
            if (s >= k && s - k < numChunks)
                chunks[k] = &inFlight[(s - k) % numSections];

        if (auto* entering = chunks[0])
        {
            entering->first = s * chunkLength;
            entering->length = std::min (chunkLength, numFrames - entering->first);
            enter (*entering);
        }
        step (chunks);
    }
}
} // namespace amp_dsp
