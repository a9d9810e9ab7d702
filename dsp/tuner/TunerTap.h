#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace amp_dsp
{
/** The tuner's view of the input: while the tuner is open, the audio thread writes the signal
    (channels averaged) into a fixed ring through relaxed atomics and one release store of the
    count written; a reader on any other thread copies the newest samples out and checks
    afterwards that the writer did not overtake the copy. The writer never waits, locks or
    allocates; while the tuner is closed it only reads one flag per block. The ring is made once,
    at construction, so a reader never races a reallocation. */
class TunerTap
{
public:
    /** About 0.34 s at 192 kHz and 1.4 s at 48 kHz: far more than one analysis reads. */
    static constexpr int capacity = 1 << 16;

    TunerTap();

    /** Set from the message thread; the audio thread writes only while open. */
    void setOpen (bool shouldBeOpen) noexcept { open.store (shouldBeOpen, std::memory_order_relaxed); }
    bool isOpen() const noexcept { return open.load (std::memory_order_relaxed); }

    void setSampleRate (double newSampleRate) noexcept { sampleRate.store (newSampleRate, std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

    /** Audio thread, once per sample of a block that `isOpen` said to tap. */
    void write (float sample) noexcept
    {
        ring[(size_t) (pending & mask)].store (sample, std::memory_order_relaxed);
        ++pending;
    }

    /** Audio thread: makes the samples written since the last call visible to readers. */
    void publish() noexcept { written.store (pending, std::memory_order_release); }

    /** How many samples have been published since construction. */
    std::uint64_t getWrittenCount() const noexcept { return written.load (std::memory_order_acquire); }

    /** Copies the `count` newest published samples (oldest first) into `destination`; false
        when fewer have been written or the writer overtook the copy, in which case the
        destination holds nothing usable. */
    bool readNewest (float* destination, int count) const noexcept;

private:
    static constexpr std::uint64_t mask = (std::uint64_t) capacity - 1;

    std::unique_ptr<std::atomic<float>[]> ring;
    std::uint64_t pending = 0; // audio thread only
    std::atomic<std::uint64_t> written { 0 };
    std::atomic<bool> open { false };
    std::atomic<double> sampleRate { 48000.0 };
};
} // namespace amp_dsp
