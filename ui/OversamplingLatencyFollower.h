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
    thread. A restored state is the exception: it is reported at once (reportUpcoming). */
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

    /** Reports, at once and on the calling thread, the latency of the selection the next
        block will switch to. For a restored state: the host reads the latency back right
        after the restore or after the next block (an LV2 host reads its port after each
        run), from a thread that is often not this plug-in's message thread, so a report
        left to the poll would reach it after some wall-clock time instead of with that
        block. Never from the audio thread. Does nothing before the first prepare. */
    void reportUpcoming (amp_dsp::OversampledEngineStage::Selection selection);

private:
    void timerCallback() override;

    juce::AudioProcessor& processor;
    const amp_dsp::AmpChain& chain;
    std::uint32_t reportedSwitchCount = 0;

    static constexpr int pollIntervalMs = 50;
};
} // namespace amp_ui
