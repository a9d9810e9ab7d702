#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace amp_dsp
{
/** Peak, RMS and clip detection of up to two channels, measured on the audio thread and
    published through atomics only: the audio side never locks, allocates or posts, and any
    thread reads. The peak is the largest magnitude since the last `takePeak`; the RMS is a
    300 ms running mean square; the clip flag latches on a sample above full scale until
    `clearClip`. */
class LevelMeter
{
public:
    static constexpr int maxChannels = 2;

    void prepare (double sampleRate) noexcept;

    /** What one channel gathers over a span of samples. A stage that meters inside its own
        per-sample loop keeps its spans in locals (writing the samples then cannot make the
        compiler reload them) and publishes them at the end. */
    struct Span
    {
        float peak = 0.0f;
        float sumOfSquares = 0.0f;

        void add (float sample) noexcept
        {
            peak = juce::jmax (peak, std::abs (sample));
            sumOfSquares += sample * sample;
        }
    };

    /** Publishes `numChannels` spans of `numSamples` samples each. */
    void publish (const Span* spans, size_t numChannels, size_t numSamples) noexcept;

    /** Measures and publishes a whole block. */
    void measure (const juce::dsp::AudioBlock<const float>& block) noexcept;

    /** The largest magnitude since the previous call (linear), and starts a new span. */
    float takePeak (size_t channel) noexcept;
    float getRms (size_t channel) const noexcept;
    bool hasClipped (size_t channel) const noexcept;
    void clearClip() noexcept;

    /** How many channels the last published span had (1 or 2). */
    size_t getNumChannels() const noexcept { return numChannelsSeen.load (std::memory_order_relaxed); }

private:
    struct Published
    {
        std::atomic<float> peak { 0.0f };
        std::atomic<float> meanSquare { 0.0f };
        std::atomic<bool> clipped { false };
    };

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    double sampleRate = 48000.0;
    std::array<float, maxChannels> meanSquare {};
    std::array<Published, maxChannels> published;
    std::atomic<size_t> numChannelsSeen { 2 };
};
} // namespace amp_dsp
