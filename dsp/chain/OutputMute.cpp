/*
 * Follows an atomic mute request with a linear gain ramp, read once per block so the target is
 * constant within it.
 */
#include "dsp/chain/OutputMute.h"

namespace amp_dsp
{
void OutputMute::prepare (double sampleRate) noexcept
{
    gain.reset (sampleRate, fadeSeconds);
    gain.setCurrentAndTargetValue (isMuted() ? 0.0f : 1.0f);
}

void OutputMute::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    gain.setTargetValue (isMuted() ? 0.0f : 1.0f);
    // Setting an unchanged target starts no ramp, so a settled gain is exactly 0 or 1 and needs no
    // per-sample work.
    if (! gain.isSmoothing())
    {
        if (gain.getCurrentValue() == 0.0f)
            block.clear();
        return;
    }

    const auto numChannels = block.getNumChannels();
    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const auto g = gain.getNextValue();
        for (size_t ch = 0; ch < numChannels; ++ch)
            block.getChannelPointer (ch)[i] *= g;
    }
}
} // namespace amp_dsp
