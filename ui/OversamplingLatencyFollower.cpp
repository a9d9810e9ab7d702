#include "ui/OversamplingLatencyFollower.h"

namespace amp_ui
{
OversamplingLatencyFollower::OversamplingLatencyFollower (juce::AudioProcessor& processorToReport,
                                                          const amp_dsp::AmpChain& chainToWatch)
    : processor (processorToReport), chain (chainToWatch)
{
}

OversamplingLatencyFollower::~OversamplingLatencyFollower() { stopTimer(); }

void OversamplingLatencyFollower::start()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    reportedSwitchCount = chain.getEngineStage().getSwitchCount();
    startTimer (pollIntervalMs);
}

void OversamplingLatencyFollower::stop() { stopTimer(); }

void OversamplingLatencyFollower::reportNow()
{
    // setLatencySamples tells the host only when the figure differs from the last one.
    processor.setLatencySamples (chain.getOversamplingLatency());
}

void OversamplingLatencyFollower::reportUpcoming (amp_dsp::OversampledEngineStage::Selection selection)
{
    // 0 until prepare has built the oversamplers, and then prepare reports.
    if (const auto latency = chain.getEngineStage().getLatencySamples (selection); latency > 0)
        processor.setLatencySamples (latency);
}

void OversamplingLatencyFollower::timerCallback()
{
    // The stage publishes its new selection before it counts the switch.
    const auto switchCount = chain.getEngineStage().getSwitchCount();
    if (switchCount == reportedSwitchCount)
        return;

    reportedSwitchCount = switchCount;
    reportNow();
}
} // namespace amp_ui
