// The worker under pressure: deleting a loader in the middle of a long build, and a request
// while every core is busy. The bounds leave room for a loaded machine, yet a worker that
// finishes its build before it looks at a stop request (over a second for this file) or one
// that busy threads starve (never done) fails them.
#include "support/LoaderHarness.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace amp_dsp;
using namespace cabinet_test;
using Clock = std::chrono::steady_clock;

namespace
{
double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

int coresThisProcessMayUse()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    return sched_getaffinity (0, sizeof (set), &set) == 0 ? juce::jmax (1, CPU_COUNT (&set))
                                                          : (int) juce::jmax (1u, std::thread::hardware_concurrency());
}

/** One spinning thread per usable core, at ordinary priority, until destroyed or for at
    most `maxSeconds`. */
class BusyCores
{
public:
    explicit BusyCores (double maxSeconds)
    {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (maxSeconds));
        for (int i = 0; i < coresThisProcessMayUse(); ++i)
            threads.emplace_back ([this, deadline]
            {
                volatile double x = 1.0;
                while (! stop.load (std::memory_order_relaxed) && Clock::now() < deadline)
                    for (int k = 0; k < 1000; ++k)
                        x = x * 1.0000001 + 1e-9;
            });
    }

    ~BusyCores()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }

private:
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

std::vector<std::vector<float>> twoSecondsOfDecay (int channels)
{
    juce::Random random (3);
    std::vector<std::vector<float>> ir ((size_t) channels, std::vector<float> (88200));
    for (auto& channel : ir)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = (random.nextFloat() - 0.5f) * std::exp (-(float) i / 8000.0f);
    return ir;
}
} // namespace

TEST (LoaderWorker, DeletingTheLoaderWhileItResamplesATwoSecondFileReturnsWithin100ms)
{
    auto h = std::make_unique<LoaderHarness>();
    const auto file = h->irFile ("long", twoSecondsOfDecay (2), 44100);
    h->prepare (48000.0);
    h->loader.requestFileIR (Slot::A, file);
    // Decoding takes about a millisecond; then the conversion to 48 kHz runs.
    std::this_thread::sleep_for (std::chrono::milliseconds (5));

    const auto start = Clock::now();
    h.reset();
    EXPECT_LT (millisecondsSince (start), 100.0);
}

TEST (LoaderWorker, ARequestCompletesWithinASecondWhileEveryCoreIsBusy)
{
    LoaderHarness h;
    h.loader.requestStockIR (Slot::A, 0);
    h.loader.requestStockIR (Slot::B, 1);
    h.prepare (44100.0);   // the stock cabinets are 48 kHz: the request resamples, too
    h.settle();

    const BusyCores busy (3.0);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    const auto start = Clock::now();
    h.loader.requestStockIR (Slot::A, 2);
    EXPECT_TRUE (h.loader.waitForPendingLoads (1000));
    EXPECT_LT (millisecondsSince (start), 1000.0);
}
