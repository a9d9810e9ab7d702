#include "dsp/files/AbandonableRead.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <dlfcn.h>

namespace amp_dsp
{
namespace
{
std::atomic<int> runsInProgress { 0 };

// Owned jointly by the caller and the thread; whichever lets go last frees it.
struct Run
{
    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false;
    std::function<void()> work;
};

// A host may unload the plug-in while a run it walked away from is still stuck; when that run
// returns, its thread goes on in this library's code. From the first such run on, the library
// therefore stays loaded for the life of the process.
void keepThisLibraryLoaded()
{
    static std::once_flag once;
    std::call_once (once, []
    {
        Dl_info info {};
        if (::dladdr (reinterpret_cast<void*> (&keepThisLibraryLoaded), &info) != 0 && info.dli_fname != nullptr)
            ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}
} // namespace

int abandonableRunsInProgress() noexcept { return runsInProgress.load(); }

bool runAbandonably (std::function<void()> work, int timeoutMs, const std::function<bool()>& shouldStop)
{
    if (runsInProgress.fetch_add (1) >= maxAbandonableRuns)
    {
        --runsInProgress;
        return false;
    }

    auto run = std::make_shared<Run>();
    run->work = std::move (work);

    try
    {
        std::thread ([run]
        {
            run->work();
            run->work = nullptr; // its captures are freed here, on the thread that used them
            {
                const std::lock_guard<std::mutex> lock (run->mutex);
                run->finished = true;
            }
            run->finishedSignal.notify_all();
            --runsInProgress;
        }).detach();
    }
    catch (const std::system_error&)
    {
        --runsInProgress;
        return false;
    }

    // `shouldStop` may do work of its own, so it is asked without the run's lock held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock (run->mutex);
            if (run->finishedSignal.wait_for (lock, std::chrono::milliseconds (5), [&run] { return run->finished; }))
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline || (shouldStop && shouldStop()))
        {
            keepThisLibraryLoaded();
            return false;
        }
    }
}
} // namespace amp_dsp
