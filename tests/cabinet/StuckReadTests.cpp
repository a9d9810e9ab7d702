// A user IR on a share that stopped answering: the read is given up after the loader's
// timeout or at the next choice for the slot, the slot keeps what it played and says so,
// the other slot loads meanwhile, and a loader deleted while the read is stuck goes at once. The hung share is a FIFO opened
// without O_NONBLOCK, which blocks in open() exactly as a dead network mount does.
#include "dsp/files/AbandonableRead.h"
#include "support/LoaderHarness.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// Declare it after the TempFolder, or the harness, that holds its file. It is then destroyed
// first, while the FIFO's path still exists for the destructor to open.
struct HungShare
{
    explicit HungShare (const TempFolder& folder) : fifo (folder.file ("Share Cab.wav"))
    {
        EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    }

    ~HungShare()
    {
        // Lets every stuck read return, so that none outlives the test.
        const auto start = std::chrono::steady_clock::now();
        // Repeated because a reader is released only by a writer that opens the FIFO, and a read
        // that has not yet reached its own open() would miss a single attempt. The time limit
        // keeps a failure from hanging the test run.
        while (abandonableRunsInProgress() > 0 && millisecondsSince (start) < 10000.0)
        {
            // With O_NONBLOCK, opening for writing fails at once when there is no reader, so the
            // destructor cannot get stuck itself.
            const auto fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        // Other tests expect exact counts of stuck reads, so a leftover here would disturb them.
        EXPECT_EQ (abandonableRunsInProgress(), 0);
    }

    /** Reads other files as the loader does; the share's file blocks until the share answers. */
    DualIRLoader::FileAccess access (int timeoutMs) const
    {
        // Captures a copy of the path and no reference to this object, since a read that was given
        // up can outlast the loader that asked for it.
        return { [stuckPath = fifo.getFullPathName()] (const juce::String& path)
                 {
                     if (path != stuckPath)
                         return readUserIRFile (path);
                     // Blocks until some writer opens the FIFO, which the destructor does. The
                     // descriptor is not read from; the wait in open() is the purpose.
                     const auto fd = ::open (stuckPath.toRawUTF8(), O_RDONLY);
                     if (fd >= 0)
                         ::close (fd);
                     return UserIRFileBytes { {}, "unreadable (the share went away)" };
                 },
                 timeoutMs };
    }

    juce::File fifo;
};
} // namespace

TEST (StuckRead, AFileOnAHungShareIsGivenUpAndTheSlotKeepsWhatItPlayed)
{
    LoaderHarness h;
    HungShare share (h.folder);
    h.loader.setFileAccess (share.access (300));
    // At blend 1 the output is B's alone, so the last check of the test hears just that slot.
    h.loader.setBlend (1.0f);
    h.loadFile (Slot::B, "Old Cab", { impulse (0.5f) });
    h.prepare();
    h.settle();

    const auto start = std::chrono::steady_clock::now();
    h.loader.requestFileIR (Slot::B, share.fifo);
    h.settle();
    // The limit is far above the 300 ms timeout, which leaves room for a busy machine but still
    // catches a wait that does not end.
    EXPECT_LT (millisecondsSince (start), 10000.0) << "the offline wait ends once the read is given up";

    // Giving up ends the wait, not the read: its thread stays blocked in open() until the share's
    // destructor lets it go.
    EXPECT_EQ (abandonableRunsInProgress(), 1) << "the read is still stuck";
    const auto note = h.loader.getSourceNote (Slot::B);
    EXPECT_EQ (note.fileName, "Share Cab.wav");
    EXPECT_EQ (note.problem, "could not be read in time");
    EXPECT_EQ (h.loader.getDisplayName (Slot::B), "Old Cab");
    EXPECT_NEAR (h.runConstant (512).getSample (0, 511), 0.5f, 1e-6) << "B plays what it played";
}

TEST (StuckRead, WhileAReadIsStuckTheOtherSlotLoadsAndANewChoiceEndsTheWait)
{
    LoaderHarness h;
    HungShare share (h.folder);
    // Longer than any limit in this test, so if B's wait ends in time, it was the new choice that
    // ended it and not the timeout.
    h.loader.setFileAccess (share.access (60000));
    h.loader.setBlend (1.0f);
    h.prepare();
    h.settle();

    h.loader.requestFileIR (Slot::B, share.fifo);
    const auto start = std::chrono::steady_clock::now();
    // Waits until B's read has really begun. Otherwise A might be served before it, and the test
    // would show nothing about a stuck read.
    while (abandonableRunsInProgress() == 0 && millisecondsSince (start) < 10000.0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    h.loadFile (Slot::A, "Next Cab", { impulse (0.25f) });
    // Polls A by itself, because B is meant to be still loading at this point.
    while (h.loader.isLoading (Slot::A) && millisecondsSince (start) < 10000.0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_FALSE (h.loader.isLoading (Slot::A)) << "A is served while B's read is stuck";
    EXPECT_EQ (h.loader.getSourceNote (Slot::A).problem, "");
    // Shows that A was served during B's wait and not after it.
    EXPECT_TRUE (h.loader.isLoading (Slot::B));

    h.loadFile (Slot::B, "Local Cab", { impulse (0.125f) });
    h.settle();
    EXPECT_LT (millisecondsSince (start), 10000.0) << "the new choice ended the wait on the stuck read";
    EXPECT_EQ (h.loader.getDisplayName (Slot::B), "Local Cab");
    EXPECT_EQ (h.loader.getSourceNote (Slot::B).problem, "");
    EXPECT_NEAR (h.runConstant (512).getSample (0, 511), 0.125f, 1e-6);
}

TEST (StuckRead, ALoaderDeletedWhileAReadIsStuckGoesAtOnce)
{
    TempFolder folder;
    HungShare share (folder);
    // A bare loader rather than the harness, so that it can be deleted while the folder and the
    // share remain.
    auto loader = std::make_unique<DualIRLoader>();
    loader->setFileAccess (share.access (60000));
    loader->restoreSource (Slot::B, { share.fifo.getFullPathName(), true, nullptr, 1 });
    loader->prepare ({ 48000.0, 512, 2 });

    const auto start = std::chrono::steady_clock::now();
    while (abandonableRunsInProgress() == 0 && millisecondsSince (start) < 10000.0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    // Fatal, because deleting a loader that is not waiting would be quick in any case and the
    // timing below would mean nothing.
    ASSERT_EQ (abandonableRunsInProgress(), 1) << "the worker is waiting on the stuck read";
    EXPECT_TRUE (loader->isLoading (Slot::B));

    const auto deleting = std::chrono::steady_clock::now();
    loader.reset();
    EXPECT_LT (millisecondsSince (deleting), 1000.0);
    // The count is unchanged, so the destructor neither waited for the read nor ended it.
    EXPECT_EQ (abandonableRunsInProgress(), 1) << "the read it walked away from is still stuck";
}

TEST (StuckRead, ReadsStuckOnOneShareDoNotPileUpThreads)
{
    TempFolder folder;
    HungShare share (folder);
    // Keeps the loaders alive until the end. They are destroyed before the share, whose destructor
    // then frees the reads they left behind.
    std::vector<std::unique_ptr<DualIRLoader>> loaders;
    // Goes three past the limit on abandonable runs, so the last loaders ask while that many reads
    // are already stuck.
    for (int i = 0; i < maxAbandonableRuns + 3; ++i)
    {
        auto& loader = loaders.emplace_back (std::make_unique<DualIRLoader>());
        loader->setFileAccess (share.access (20));
        loader->restoreSource (Slot::B, { share.fifo.getFullPathName(), true, nullptr, 1 });
        loader->prepare ({ 48000.0, 512, 2 });
        ASSERT_TRUE (loader->waitForPendingLoads (20000));
        // Holds beyond the limit too: a loader whose read cannot join the stuck ones reports the
        // same problem as the others.
        EXPECT_EQ (loader->getSourceNote (Slot::B).problem, "could not be read in time");
        // The last value of the restored source, 1, is the index of this stock cabinet, which the
        // slot falls back to.
        EXPECT_EQ (loader->getDisplayName (Slot::B), "1x12 Open Alnico");
    }
    EXPECT_EQ (abandonableRunsInProgress(), maxAbandonableRuns);
}
