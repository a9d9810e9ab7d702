#include "dsp/cabinet/IRLevelMatch.h"

#include <cmath>

namespace amp_dsp
{
float irEnergy (const juce::AudioBuffer<float>& ir) noexcept
{
    const auto numChannels = ir.getNumChannels();
    if (numChannels == 0 || ir.getNumSamples() == 0)
        return 0.0f;

    double sumOfSquares = 0.0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = ir.getReadPointer (ch);
        for (int i = 0; i < ir.getNumSamples(); ++i)
            sumOfSquares += (double) samples[i] * (double) samples[i];
    }
    return (float) std::sqrt (sumOfSquares / numChannels);
}

float levelMatchGain (const juce::AudioBuffer<float>& ir) noexcept
{
    // Below this an IR is silence for every purpose, and scaling it up would only raise noise.
    constexpr float silentEnergy = 1.0e-6f;
    const auto energy = irEnergy (ir);
    return energy > silentEnergy ? stockCabinetEnergy / energy : 1.0f;
}
} // namespace amp_dsp
