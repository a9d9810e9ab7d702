#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace amp_dsp
{
/** Silences the output on request, as a tuner's mute does, fading over 10 ms either way so that
    neither edge clicks. Any thread asks; the audio thread follows at its next block. At rest
    unmuted it leaves the block untouched. */
class OutputMute
{
public:
    static constexpr double fadeSeconds = 0.01;

    void prepare (double sampleRate) noexcept;

    void setMuted (bool shouldBeMuted) noexcept { muted.store (shouldBeMuted, std::memory_order_relaxed); }
    bool isMuted() const noexcept { return muted.load (std::memory_order_relaxed); }

    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    std::atomic<bool> muted { false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain { 1.0f };
};
} // namespace amp_dsp
