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

    /** Measures one sample of a channel; `publish` ends the span. For stages that meter
        between two steps of their own per-sample loop. */
    void addSample (size_t channel, float sample) noexcept
    {
        auto& c = running[channel];
        const auto magnitude = std::abs (sample);
        c.peak = juce::jmax (c.peak, magnitude);
        c.sumOfSquares += sample * sample;
    }

    /** Publishes what `addSample` gathered over `numSamples` samples. */
    void publish (size_t numChannels, size_t numSamples) noexcept;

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
    struct Running
    {
        float peak = 0.0f;
        float sumOfSquares = 0.0f;
    };

    struct Published
    {
        std::atomic<float> peak { 0.0f };
        std::atomic<float> meanSquare { 0.0f };
        std::atomic<bool> clipped { false };
    };

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    double sampleRate = 48000.0;
    std::array<Running, maxChannels> running {};
    std::array<float, maxChannels> meanSquare {};
    std::array<Published, maxChannels> published;
    std::atomic<size_t> numChannelsSeen { 2 };
};
} // namespace amp_dsp
