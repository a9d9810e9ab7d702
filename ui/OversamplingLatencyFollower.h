#pragma once

#include "dsp/chain/AmpChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace amp_ui
{
/** Tells the host the new latency once the audio thread has actually switched oversampler.

    The audio thread cannot post a message without allocating and locking, so it only
    bumps the stage's switch counter; this timer on the message thread notices the change
    and reports. It covers a change made between far-apart blocks (the listener's own
    callback then still sees the old selection) and host automation arriving on the audio
    thread. */
class OversamplingLatencyFollower final : private juce::Timer
{
public:
    OversamplingLatencyFollower (juce::AudioProcessor& processorToReport, const amp_dsp::AmpChain& chainToWatch);
    ~OversamplingLatencyFollower() override;

    /** Starts watching; does nothing without a message manager. Message thread only. */
    void start();
    void stop();

    /** Reports the latency of the selection that is active now. Message thread only. */
    void reportNow();

private:
    void timerCallback() override;

    juce::AudioProcessor& processor;
    const amp_dsp::AmpChain& chain;
    std::uint32_t reportedSwitchCount = 0;

    static constexpr int pollIntervalMs = 50;
};
} // namespace amp_ui
