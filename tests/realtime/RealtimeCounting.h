#pragma once

// Counts what the audio thread must never do: heap allocations, frees and mutex locks.
// The test binary replaces operator new/delete, malloc/calloc/realloc/free and
// pthread_mutex_lock with counting versions (RealtimeCounting.cpp); only calls made by the
// thread that holds a ScopedRealtimeCounting are counted, so worker threads running at
// the same time do not disturb the figures.

#include <cstdint>
#include <ostream>

namespace velmora_realtime
{
struct RealtimeCounts
{
    std::uint64_t allocations = 0;
    std::uint64_t frees = 0;
    std::uint64_t mutexLocks = 0;

    bool isZero() const noexcept { return allocations == 0 && frees == 0 && mutexLocks == 0; }
};

inline std::ostream& operator<< (std::ostream& out, const RealtimeCounts& counts)
{
    return out << counts.allocations << " allocations, " << counts.frees << " frees, "
               << counts.mutexLocks << " mutex locks";
}

/** Counts this thread's heap and lock calls from construction until `stop` or destruction. */
class ScopedRealtimeCounting
{
public:
    ScopedRealtimeCounting() noexcept;
    ~ScopedRealtimeCounting() noexcept;

    /** Stops counting and returns what was counted. */
    RealtimeCounts stop() noexcept;

    ScopedRealtimeCounting (const ScopedRealtimeCounting&) = delete;
    ScopedRealtimeCounting& operator= (const ScopedRealtimeCounting&) = delete;
};

/** Runs `work` on this thread and returns what it allocated, freed and locked. */
template <typename Work>
RealtimeCounts countRealtimeViolations (Work&& work)
{
    ScopedRealtimeCounting counting;
    work();
    return counting.stop();
}
} // namespace velmora_realtime
