#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace amp_dsp
{
/** Runs `work` on a thread of its own and waits for it at most `timeoutMs`, or until
    `shouldStop` answers true (asked every few milliseconds, on the caller's thread, which
    may do other work in it). True when it finished.

    For file access that may hang: a network share that stops answering blocks open and read
    whatever the flags. A caller that gives up simply walks away; the thread owns `work` and
    everything it captured, and frees it when the system call returns, if ever. While
    `maxAbandonableRuns` are still running, a new run fails at once rather than pile up
    threads stuck on the same dead share. */
bool runAbandonably (std::function<void()> work, int timeoutMs, const std::function<bool()>& shouldStop);

inline constexpr int maxAbandonableRuns = 8;

/** Runs started and not yet returned, the abandoned ones included. */
int abandonableRunsInProgress() noexcept;

/** runAbandonably for work with a result: nothing when the caller gave up. */
template <typename Result>
std::optional<Result> runAbandonably (std::function<Result()> work, int timeoutMs, const std::function<bool()>& shouldStop)
{
    // Shared with the thread, which fills it; read here only after the run is seen finished.
    auto result = std::make_shared<std::optional<Result>>();
    const auto finished = runAbandonably ([work = std::move (work), result] { *result = work(); }, timeoutMs, shouldStop);
    if (! finished)
        return std::nullopt;
    return std::move (*result);
}
} // namespace amp_dsp
