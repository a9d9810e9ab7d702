#include "dsp/chain/InputGateStage.h"
#include "dsp/chain/DecibelGain.h"

namespace amp_dsp
{
namespace
{
    float onePoleCoefficient (double sampleRate, double seconds) noexcept
    {
        return std::exp (-1.0f / (float) (sampleRate * seconds));
    }

    // Below this the gate gain is written as exact silence rather than a denormal tail.
    constexpr float gateGainFloor = 0.0000001f;

    // A gate switched off glides to full gain and is taken as there this close to it (-80 dB
    // of the signal); in single precision the glide would stop short of 1.
    constexpr float gateGainFullGap = 0.0001f;
} // namespace

void InputGateStage::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    inputGain.reset ((int) std::floor (0.015 * sampleRate));
    inputGain.setCurrentAndTargetValue (decibelsToGain (inputGainDb));

    envAttack = onePoleCoefficient (sampleRate, 0.001);
    envRelease = onePoleCoefficient (sampleRate, 0.04);
    gainAttack = onePoleCoefficient (sampleRate, 0.0015);
    gainRelease = onePoleCoefficient (sampleRate, 0.09);
    holdSamples = (int) (sampleRate * 0.035);

    resetToIdle();
}

void InputGateStage::resetToIdle() noexcept
{
    envelope = 0.0f;
    gateGain = 1.0f;
    holdCounter = 0;
    gateOpen = true;
}

void InputGateStage::setInputGainDb (float decibels) noexcept
{
    inputGainDb = juce::jlimit (-24.0f, 24.0f, decibels);
    inputGain.setTargetValue (decibelsToGain (inputGainDb));
}

void InputGateStage::setGateThresholdDb (float decibels) noexcept
{
    gateThresholdDb = juce::jlimit (-80.0f, -20.0f, decibels);
    gateOpenLevel = decibelsToGain (gateThresholdDb);
    gateCloseLevel = decibelsToGain (gateThresholdDb - 4.0f);
}

void InputGateStage::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = juce::jmin ((size_t) 2, block.getNumChannels());
    const auto numSamples = block.getNumSamples();
    float* channels[2] = {};
    for (size_t ch = 0; ch < numChannels; ++ch)
        channels[ch] = block.getChannelPointer (ch);

    const auto tapping = tunerTap != nullptr && numChannels > 0 && tunerTap->isOpen();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto gain = inputGain.getNextValue();
        float peak = 0.0f;
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            channels[ch][i] *= gain;
            if (inputMeter != nullptr)
                inputMeter->addSample (ch, channels[ch][i]);
            peak = juce::jmax (peak, std::abs (channels[ch][i]));
        }
        if (tapping)
            tunerTap->write (numChannels == 2 ? 0.5f * (channels[0][i] + channels[1][i]) : channels[0][i]);

        if (isGateOff())
        {
            gateOpen = true;
            if (gateGain == 1.0f)
                continue;
            glideToFullGain();
        }
        else
        {
            followEnvelope (peak);
            updateGateState();
            glideGateGain();
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= gateGain;
    }

    if (inputMeter != nullptr)
        inputMeter->publish (numChannels, numSamples);
    if (tapping)
        tunerTap->publish();
}

void InputGateStage::glideToFullGain() noexcept
{
    // Switched off while closed or closing: the gain rises as the gate opens, not at once.
    glideGateGain();
    if (gateGain > 1.0f - gateGainFullGap)
        gateGain = 1.0f;
}

void InputGateStage::followEnvelope (float peak) noexcept
{
    const auto a = peak > envelope ? envAttack : envRelease;
    envelope = a * envelope + (1.0f - a) * peak;
}

void InputGateStage::updateGateState() noexcept
{
    if (gateOpen)
    {
        if (envelope < gateCloseLevel)
        {
            if (holdCounter > 0)
                --holdCounter;
            else
                gateOpen = false;
        }
        else
        {
            holdCounter = holdSamples;
        }
    }
    else if (envelope > gateOpenLevel)
    {
        gateOpen = true;
        holdCounter = holdSamples;
    }
}

void InputGateStage::glideGateGain() noexcept
{
    const auto target = gateOpen ? 1.0f : 0.0f;
    const auto c = target > gateGain ? gainAttack : gainRelease;
    gateGain = c * gateGain + (1.0f - c) * target;
    if (gateGain < gateGainFloor)
        gateGain = 0.0f;
}
} // namespace amp_dsp
