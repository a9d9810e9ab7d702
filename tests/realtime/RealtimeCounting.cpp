// Counting replacements for the heap and mutex entry points, linked into the realtime test
// binary. They forward to glibc's own implementations.

#include "RealtimeCounting.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

// Takes the place of the C and C++ heap functions and of pthread_mutex_lock for the whole test
// binary. Each replacement notes the call, then hands it on to the real implementation; the heap
// ones use the __libc names declared here, because calling malloc or free would lead back into the
// replacements. A thread-local flag decides whether a call is counted, and ScopedRealtimeCounting
// raises and lowers it on its own thread.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void __libc_free (void*);
}

namespace
{
// Initial-exec TLS in the executable: reading these never allocates.
thread_local bool countingOnThisThread = false;
// Kept when counting stops, so stop can still read it; the next scope's constructor clears it.
thread_local velmora_realtime::RealtimeCounts countsOnThisThread;

// Called ahead of the allocation itself, so a request that fails is counted as well.
void noteAllocation() noexcept
{
    if (countingOnThisThread)
        ++countsOnThisThread.allocations;
}

// Freeing or deleting null is legal and does nothing, so it is not counted.
void noteFree (void* pointer) noexcept
{
    if (countingOnThisThread && pointer != nullptr)
        ++countsOnThisThread.frees;
}

void* allocate (std::size_t size)
{
    noteAllocation();
    // operator new must return a non-null pointer even for size 0, so one byte is requested then.
    // Going to __libc_malloc directly also keeps one new from being counted twice.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Serves aligned and plain memory alike, as glibc frees both through the same call.
void release (void* pointer) noexcept
{
    noteFree (pointer);
    __libc_free (pointer);
}

using MutexLockFunction = int (*) (pthread_mutex_t*);

MutexLockFunction realMutexLock() noexcept
{
    // RTLD_NEXT finds the next definition after this one, not the replacement itself, which would
    // recurse. The static keeps the result, so the lookup is made once.
    static MutexLockFunction function = reinterpret_cast<MutexLockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return function;
}
} // namespace

namespace velmora_realtime
{
ScopedRealtimeCounting::ScopedRealtimeCounting() noexcept
{
    // Cleared before the flag goes up, so a new scope starts from zero. The flag and counters
    // exist once per thread: a nested scope would clear the outer one's figures and end its
    // counting.
    countsOnThisThread = {};
    countingOnThisThread = true;
}

// Also ends counting when the measured work throws and stop is never reached.
ScopedRealtimeCounting::~ScopedRealtimeCounting() noexcept { countingOnThisThread = false; }

RealtimeCounts ScopedRealtimeCounting::stop() noexcept
{
    countingOnThisThread = false;
    return countsOnThisThread;
}
} // namespace velmora_realtime

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        // Counts as one allocation whether or not the block moves, and never as a free.
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    // Aligned allocations too: libraries with vector code (FFTW among them) take their
    // buffers this way, and a count of malloc alone would miss them.
    int posix_memalign (void** pointer, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        // The alignment must be a power of two no smaller than a pointer. The mask test finds
        // other values: 24 & 23 is 16, so 24 is refused, while 32 & 31 is 0. A refused call has
        // already been counted.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        *pointer = __libc_memalign (alignment, size == 0 ? 1 : size);
        return *pointer != nullptr ? 0 : ENOMEM;
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* valloc (std::size_t size)
    {
        noteAllocation();
        return __libc_valloc (size);
    }

    void free (void* pointer) { release (pointer); }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // Noted before the lock is taken, so an uncontended lock counts just like one that waits.
        if (countingOnThisThread)
            ++countsOnThisThread.mutexLocks;
        return realMutexLock() (mutex);
    }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms report failure by returning null. They bypass allocate, whose bad_alloc would
// end the program on leaving a noexcept function.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

// Every delete form ends in release; size and alignment are dropped because __libc_free needs just
// the pointer.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
