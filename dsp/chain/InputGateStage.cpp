/*
 * Applies the smoothed input gain to up to two channels, then multiplies them by one shared gate
 * gain. While the gate is on, the louder channel of each sample drives an envelope, the envelope
 * opens or closes the gate, and the gate gain glides towards 1 or 0, in that order. The setters
 * change just targets and levels; processing works on copies of the state and stores them at the
 * end of the block, so the gate and the gain ramp carry on from block to block.
 */
#include "dsp/chain/InputGateStage.h"
#include "dsp/chain/DecibelGain.h"

namespace amp_dsp
{
namespace
{
    float onePoleCoefficient (double sampleRate, double seconds) noexcept
    {
        // The share of the remaining distance kept per sample, so that 1/e of it is left after the
        // given time: 1 ms at 48 kHz gives exp(-1/48), about 0.979.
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
    // Current and target are set together, so the first block after preparing starts at the set
    // gain instead of ramping to it.
    inputGain.setCurrentAndTargetValue (decibelsToGain (inputGainDb));

    envAttack = onePoleCoefficient (sampleRate, 0.001);
    envRelease = onePoleCoefficient (sampleRate, 0.04);
    gainAttack = onePoleCoefficient (sampleRate, 0.0015);
    gainRelease = onePoleCoefficient (sampleRate, 0.09);
    holdSamples = (int) (sampleRate * 0.035);

    resetToIdle();
}

void InputGateStage::resetToIdle() noexcept { gate = {}; }

void InputGateStage::setInputGainDb (float decibels) noexcept
{
    inputGainDb = juce::jlimit (-24.0f, 24.0f, decibels);
    inputGain.setTargetValue (decibelsToGain (inputGainDb));
}

void InputGateStage::setGateThresholdDb (float decibels) noexcept
{
    gateThresholdDb = juce::jlimit (-80.0f, -20.0f, decibels);
    gateOpenLevel = decibelsToGain (gateThresholdDb);
    // The gap keeps a level hovering at the threshold from toggling the gate: at -60 dB it opens
    // above 0.001 and starts to close below about 0.00063.
    gateCloseLevel = decibelsToGain (gateThresholdDb - 4.0f);
}

InputGateStage::GateShape InputGateStage::shape() const noexcept
{
    return { gateOpenLevel, gateCloseLevel, envAttack, envRelease, gainAttack, gainRelease, holdSamples, isGateOff() };
}

void InputGateStage::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = juce::jmin ((size_t) 2, block.getNumChannels());
    float* channels[2] = {};
    for (size_t ch = 0; ch < numChannels; ++ch)
        channels[ch] = block.getChannelPointer (ch);

    if (tunerTap != nullptr && numChannels > 0 && tunerTap->isOpen())
        processSamples<true> (channels, numChannels, block.getNumSamples());
    else
        processSamples<false> (channels, numChannels, block.getNumSamples());
}

template <bool tapping>
void InputGateStage::processSamples (float* const* channels, size_t numChannels, size_t numSamples) noexcept
{
    const auto settings = shape();
    auto state = gate;
    auto ramp = inputGain;
    LevelMeter::Span spans[2];

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto gain = ramp.getNextValue();
        float peak = 0.0f;
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const auto sample = channels[ch][i] * gain;
            channels[ch][i] = sample;
            spans[ch].add (sample);
            peak = juce::jmax (peak, std::abs (sample));
        }
        if constexpr (tapping)
            tunerTap->write (numChannels == 2 ? 0.5f * (channels[0][i] + channels[1][i]) : channels[0][i]);

        if (settings.off)
        {
            state.open = true;
            // Skips just the gate: the input gain, meter and tuner have already had this sample.
            // The envelope stands still while the gate is off.
            if (state.gain == 1.0f)
                continue;
            glideToFullGain (state, settings);
        }
        else
        {
            followEnvelope (state, settings, peak);
            updateGateState (state, settings);
            glideGateGain (state, settings);
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= state.gain;
    }

    gate = state;
    inputGain = ramp;
    if (inputMeter != nullptr)
        inputMeter->publish (spans, numChannels, numSamples);
    if constexpr (tapping)
        tunerTap->publish();
}

void InputGateStage::glideToFullGain (GateState& state, const GateShape& shape) noexcept
{
    // Switched off while closed or closing: the gain rises as the gate opens, not at once.
    glideGateGain (state, shape);
    // Landing on exactly 1 lets the samples that follow skip the gate.
    if (state.gain > 1.0f - gateGainFullGap)
        state.gain = 1.0f;
}

void InputGateStage::followEnvelope (GateState& state, const GateShape& shape, float peak) noexcept
{
    const auto a = peak > state.envelope ? shape.envAttack : shape.envRelease;
    state.envelope = a * state.envelope + (1.0f - a) * peak;
}

void InputGateStage::updateGateState (GateState& state, const GateShape& shape) noexcept
{
    // The hold is refilled while the envelope is at or above the closing level, so it takes an
    // unbroken stretch below it to close the gate: from a full hold of 1680 samples, the 1681st
    // closes it. With the envelope between the two levels, a closed gate stays closed and an open
    // one stays open.
    if (state.open)
    {
        if (state.envelope < shape.closeLevel)
        {
            if (state.holdCounter > 0)
                --state.holdCounter;
            else
                state.open = false;
        }
        else
        {
            state.holdCounter = shape.holdSamples;
        }
    }
    else if (state.envelope > shape.openLevel)
    {
        state.open = true;
        state.holdCounter = shape.holdSamples;
    }
}

void InputGateStage::glideGateGain (GateState& state, const GateShape& shape) noexcept
{
    const auto target = state.open ? 1.0f : 0.0f;
    const auto c = target > state.gain ? shape.gainAttack : shape.gainRelease;
    state.gain = c * state.gain + (1.0f - c) * target;
    // Opening from 0 is not caught here: at 48 kHz its first step is already about 0.014.
    if (state.gain < gateGainFloor)
        state.gain = 0.0f;
}
} // namespace amp_dsp
