// The tuner's tap under ThreadSanitizer: an audio thread writes a count in blocks while a
// reader copies the newest samples; every copy the reader accepts is a run of consecutive
// counts, and ThreadSanitizer sees no race between them.

#include "dsp/tuner/TunerTap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (TunerTapThreads, AReaderGetsWholeRunsWhileTheAudioThreadWrites)
{
    amp_dsp::TunerTap tap;
    tap.setOpen (true);
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        float count = 0.0f;
        for (int block = 0; block < 4000; ++block)
        {
            for (int i = 0; i < 256; ++i)
                tap.write (count++);
            tap.publish();
        }
        done.store (true);
    });

    std::vector<float> copy (4096);
    const auto expectOneRun = [&copy]
    {
        for (size_t i = 1; i < copy.size(); ++i)
            ASSERT_EQ (copy[i], copy[i - 1] + 1.0f) << "a copy mixed two passes of the ring";
    };
    while (! done.load())
        if (tap.readNewest (copy.data(), (int) copy.size()))
            expectOneRun();
    writer.join();

    ASSERT_TRUE (tap.readNewest (copy.data(), (int) copy.size()));
    expectOneRun();
    EXPECT_EQ (copy.back(), 4000.0f * 256.0f - 1.0f);
}
