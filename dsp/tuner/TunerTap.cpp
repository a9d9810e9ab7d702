#include "dsp/tuner/TunerTap.h"

namespace amp_dsp
{
TunerTap::TunerTap() : ring (std::make_unique<std::atomic<float>[]> ((size_t) capacity))
{
    for (int i = 0; i < capacity; ++i)
        ring[(size_t) i].store (0.0f, std::memory_order_relaxed);
}

bool TunerTap::readNewest (float* destination, int count) const noexcept
{
    // A quarter of the ring stays between the copy and the writer (see below).
    if (count <= 0 || count > capacity - capacity / 4)
        return false;

    const auto end = written.load (std::memory_order_acquire);
    if (end < (std::uint64_t) count)
        return false;

    const auto start = end - (std::uint64_t) count;
    for (int i = 0; i < count; ++i)
        destination[i] = ring[(size_t) ((start + (std::uint64_t) i) & mask)].load (std::memory_order_relaxed);

    // Overwritten meanwhile? The writer's count, read after the copy, says how far it got;
    // it may be up to a block further on, unpublished, which the quarter kept free covers.
    std::atomic_thread_fence (std::memory_order_acquire);
    const auto now = written.load (std::memory_order_relaxed);
    return now - start <= (std::uint64_t) (capacity - capacity / 4);
}
} // namespace amp_dsp
