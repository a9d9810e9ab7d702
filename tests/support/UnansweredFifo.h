#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/** A FIFO that nobody writes, as a user's folder may hold one under a file's name. Whoever
    opens it for a plain read waits for a writer forever; so that a test of such code fails
    rather than hangs, a watchdog opens the write end once `patienceMs` have passed while a
    reader waits, and closes it at once, which ends the wait with an empty read.
    `hadToRelease` tells whether it came to that. */
class UnansweredFifo
{
public:
    explicit UnansweredFifo (const juce::File& path, int patienceMs = 2000) : file (path)
    {
        made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
        watchdog = std::thread ([this, patienceMs] { watch (patienceMs); });
    }

    ~UnansweredFifo()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        woken.notify_all();
        watchdog.join();
    }

    bool wasMade() const noexcept { return made; }
    bool hadToRelease() const noexcept { return released.load(); }
    const juce::File& getFile() const noexcept { return file; }

private:
    void watch (int patienceMs)
    {
        std::unique_lock<std::mutex> lock (mutex);
        if (woken.wait_for (lock, std::chrono::milliseconds (patienceMs), [this] { return stopping; }))
            return;
        // Opening the write end without blocking succeeds only while someone has it open to read.
        while (! woken.wait_for (lock, std::chrono::milliseconds (20), [this] { return stopping; }))
        {
            const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
            {
                released = true;
                ::close (fd);
            }
        }
    }

    juce::File file;
    bool made = false;
    std::atomic<bool> released { false };
    std::mutex mutex;
    std::condition_variable woken;
    bool stopping = false;
    std::thread watchdog;
};
